/*
 * Carries replays between the program and the page's storage through small JavaScript functions.
 * Keeping a game stores it first, then fetches the list of names and removes those the keeping
 * rule rejects. Data of unknown size comes in two calls: the first gives the length, the second
 * copies the bytes into a buffer sized by it. The two must stay paired and in that order.
 */
#include "replay/web/BrowserReplayShelf.h"

#include <emscripten.h>

#include <ctime>
#include <string>

#include "replay/KeptReplays.h"

// The page's replay code (web/replays.js) is handed to the module as Module.page.replays.
// Names travel as UTF-8 bytes with their length, lists of names as lines.

// clang-format off
EM_ASYNC_JS(int, triovang_keep_replay, (const char* name, int nameLength, const void* bytes,
                                        int length, int score, double playedAt), {
    const text = new TextDecoder().decode(HEAPU8.slice(name, name + nameLength));
    return await Module.page.replays.keep(text, HEAPU8.slice(bytes, bytes + length), score, playedAt);
});
// An awaited function suspends the C++ caller until the page's promise settles, so the calls below
// run one after another.
EM_ASYNC_JS(int, triovang_list_replays, (), { return await Module.page.replays.listNames(); });
// Writes the whole list at the address given without knowing the buffer's size; the caller must
// have made it as long as the length reported before.
EM_JS(void, triovang_take_list, (void* into), { HEAPU8.set(Module.page.replays.takeList(), into); });
EM_ASYNC_JS(void, triovang_remove_replay, (const char* name, int nameLength), {
    const text = new TextDecoder().decode(HEAPU8.slice(name, name + nameLength));
    await Module.page.replays.remove(text);
});
EM_JS(int, triovang_pending_replay, (), { return Module.page.replays.pendingLength(); });
EM_JS(void, triovang_take_pending, (void* into), { HEAPU8.set(Module.page.replays.takePending(), into); });
// UTF8ToString reads up to a zero byte, so the message must end in one, unlike the names, which
// travel with their length.
EM_JS(void, triovang_replay_played, (const char* message), {
    Module.page.replays.played(UTF8ToString(message));
});
// clang-format on

namespace triovang {

void BrowserReplayShelf::keep(ReplayFile replay, const ScoreTable& table) {
    std::time_t now = std::time(nullptr);
    replay.playedAt = static_cast<std::int64_t>(now);
    std::tm local{};
    localtime_r(&now, &local);
    std::vector<std::uint8_t> bytes = encodeReplay(replay);
    std::string name = keptReplayName(local, replay.score);
    // Any answer but 0 counts as not kept, and then no older game is removed. The time crosses as
    // a double, which holds whole seconds exactly.
    if (triovang_keep_replay(name.data(), static_cast<int>(name.size()), bytes.data(),
                             static_cast<int>(bytes.size()), replay.score,
                             static_cast<double>(now)) != 0) {
        return;
    }
    int length = triovang_list_replays();
    if (length <= 0) return;
    std::string lines(static_cast<std::size_t>(length), '\0');
    triovang_take_list(lines.data());
    std::vector<std::string> names;
    for (std::size_t start = 0; start < lines.size();) {
        // The last line may lack its newline: "a\nb" and "a\nb\n" both give the names a and b.
        std::size_t end = lines.find('\n', start);
        if (end == std::string::npos) end = lines.size();
        names.push_back(lines.substr(start, end - start));
        start = end + 1;
    }
    for (const std::string& old : keptReplaysToRemove(names, table)) {
        triovang_remove_replay(old.data(), static_cast<int>(old.size()));
    }
}

std::vector<std::uint8_t> replayToPlay() {
    int length = triovang_pending_replay();
    // Without a waiting replay the result is empty, and the take call is not made.
    if (length <= 0) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    triovang_take_pending(bytes.data());
    return bytes;
}

void replayPlayed(const char* message) {
    triovang_replay_played(message);
}

}  // namespace triovang
