#include "scores/web/BrowserScoreStore.h"

#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "scores/ScoreRecord.h"
#include "scores/web/StorageCalls.h"

// Each call below names its storage call once: the checks the name against the list in
// StorageCalls.h and the macro writes it into the JavaScript that makes the call.
#define TRIOVANG_STORAGE_ASYNC_CALL(result, function, params, call, args)         \
    static_assert(triovang::storage::isCall(#call), #call " is no storage call"); \
    EM_ASYNC_JS(result, function, params, { return await Module.page.scores.call args; })

// clang-format off
TRIOVANG_STORAGE_ASYNC_CALL(void, triovang_open_scores, (), open, ());
TRIOVANG_STORAGE_ASYNC_CALL(int, triovang_load_scores, (), load, ());
static_assert(triovang::storage::isCall("takeRead"), "takeRead is no storage call");
EM_JS(void, triovang_take_read, (void* into), { HEAPU8.set(Module.page.scores.takeRead(), into); });
TRIOVANG_STORAGE_ASYNC_CALL(int, triovang_begin_save, (int milliseconds), beginSave, (milliseconds));
// The bytes are put before the call's first wait, while the save's transaction is active.
TRIOVANG_STORAGE_ASYNC_CALL(int, triovang_finish_save, (const void* bytes, int length), finishSave,
                            (HEAPU8.slice(bytes, bytes + length)));
// clang-format on

namespace triovang {
namespace {

using Bytes = std::vector<std::uint8_t>;

ErrorCode errorCodeOfAnswer(int answer) {
    switch (answer) {
        case storage::answers::done:
            return errorCodes::none;
        case storage::answers::missing:
            return errorCodes::fileNotFound;
        case storage::answers::full:
            return errorCodes::mediaError;
        case storage::answers::busy:
            return lockWaitCode;
        default:
            return errorCodes::driveNotReady;
    }
}

// A length, or minus the answer of a failure.
ErrorCode takeStored(int length, Bytes& bytes) {
    if (length < 0) return errorCodeOfAnswer(-length);
    bytes.assign(static_cast<std::size_t>(length), 0);
    triovang_take_read(bytes.data());
    return errorCodes::none;
}

// The new table's records, then whatever stood behind the stored ones.
Bytes savedBytes(const ScoreTable& table, const Bytes& stored) {
    Bytes bytes = tableBytes(table);
    if (stored.size() > bytes.size()) {
        bytes.insert(bytes.end(), stored.begin() + static_cast<std::ptrdiff_t>(bytes.size()),
                     stored.end());
    }
    return bytes;
}

}  // namespace

BrowserScoreStore::BrowserScoreStore() {
    triovang_open_scores();
}

ErrorCode BrowserScoreStore::load(ScoreTable& table, ErrorState& errors) {
    errors.lastError = errorCodes::none;
    Bytes bytes;
    runStep(errors, [&] { return takeStored(triovang_load_scores(), bytes); });
    if (errors.lastError == errorCodes::none) table = tableOfBytes(bytes);
    return errors.lastError;
}

ErrorCode BrowserScoreStore::saveMerged(const TableMerge& merge, ScoreTable& table,
                                        ErrorState& errors) {
    errors.lastError = errorCodes::none;
    Bytes stored;
    runStep(errors, [&] { return takeStored(triovang_begin_save(lockWaitMilliseconds), stored); });
    if (errors.lastError != errorCodes::none) return errors.lastError;
    ScoreTable merged = tableOfBytes(stored);
    merge(merged);
    table = merged;
    const Bytes bytes = savedBytes(merged, stored);
    runStep(errors, [&] {
        return errorCodeOfAnswer(
            triovang_finish_save(bytes.data(), static_cast<int>(bytes.size())));
    });
    return errors.lastError;
}

}  // namespace triovang
