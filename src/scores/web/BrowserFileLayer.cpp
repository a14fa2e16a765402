#include "scores/web/BrowserFileLayer.h"

#include <emscripten.h>

// The page's storage code (web/scores.js) gets the module's file system objects.

// clang-format off
EM_ASYNC_JS(void, triovang_open_scores, (), { await Module.page.openScores(FS, IDBFS); });
EM_ASYNC_JS(int, triovang_save_scores, (), { return await Module.page.saveScores(FS); });
// clang-format on

namespace triovang {
namespace {

// What the page's save answers.
constexpr int storageSaved = 0;
constexpr int storageFull = 2;

}  // namespace

ErrorCode BrowserFileLayer::flushDirectory(const std::string& directory) {
    ErrorCode code = PosixFileLayer::flushDirectory(directory);
    if (code != errorCodes::none) return code;
    int saved = triovang_save_scores();
    if (saved == storageSaved) return errorCodes::none;
    return saved == storageFull ? errorCodes::mediaError : errorCodes::driveNotReady;
}

void openScoreStorage() {
    triovang_open_scores();
}

}  // namespace triovang
