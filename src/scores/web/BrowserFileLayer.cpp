#include "scores/web/BrowserFileLayer.h"

#include <emscripten.h>

// The page's storage code (web/scores.js) gets the module's file system.

// clang-format off
EM_ASYNC_JS(void, triovang_open_scores, (), { await Module.page.openScores(FS); });
EM_ASYNC_JS(int, triovang_save_scores, (), { return await Module.page.saveScores(FS); });
// clang-format on

namespace triovang {
namespace {

// What the page's save answers.
constexpr int storageSaved = 0;
constexpr int storageFull = 2;

ErrorCode storeFolder() {
    int saved = triovang_save_scores();
    if (saved == storageSaved) return errorCodes::none;
    return saved == storageFull ? errorCodes::mediaError : errorCodes::driveNotReady;
}

}  // namespace

// The new table is stored, still under its temporary name, before it takes the
// old one's place: storage that cannot take it fails the save while the old
// table stands everywhere.
ErrorCode BrowserFileLayer::flushToDisk(FileHandle file) {
    ErrorCode code = PosixFileLayer::flushToDisk(file);
    return code != errorCodes::none ? code : storeFolder();
}

// After the replacement: the storage gets the new table under its own name.
ErrorCode BrowserFileLayer::flushDirectory(const std::string& directory) {
    ErrorCode code = PosixFileLayer::flushDirectory(directory);
    return code != errorCodes::none ? code : storeFolder();
}

void openScoreStorage() {
    triovang_open_scores();
}

}  // namespace triovang
