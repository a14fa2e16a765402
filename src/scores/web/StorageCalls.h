// What the program asks of the page's score storage (web/scores.js, handed to
// the module as Module.page.scores) and what the storage answers: the one list
// both sides are checked against (each call of BrowserScoreStore.cpp when it is
// compiled, the page's storage when the page starts, through the program.js
// made from this header).
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace triovang::storage {

// open: the storage, with the delivered score file on a first visit. load: the table stored
// now, kept for takeRead. beginSave: the tabs' lock, then a transaction that reads the stored
// table (kept for takeRead). finishSave: the new table put in that transaction, which is
// complete before the lock is let go.
inline constexpr std::array<std::string_view, 5> calls = {"open", "load", "takeRead", "beginSave",
                                                          "finishSave"};

constexpr bool isCall(std::string_view name) {
    for (std::string_view call : calls) {
        if (call == name) return true;
    }
    return false;
}

// The answers of the asynchronous calls: load and beginSave answer a stored file's length,
// or minus one of these.
namespace answers {
constexpr int done = 0;
// The browser gives the page no storage, or it failed.
constexpr int unavailable = 1;
// The storage is over its quota.
constexpr int full = 2;
// The storage holds no score file.
constexpr int missing = 3;
// Another tab kept the scores to itself longer than a save waits.
constexpr int busy = 4;
}  // namespace answers

inline constexpr std::array<std::pair<std::string_view, int>, 5> answerNames = {{
    {"done", answers::done},
    {"unavailable", answers::unavailable},
    {"full", answers::full},
    {"missing", answers::missing},
    {"busy", answers::busy},
}};

}  // namespace triovang::storage
