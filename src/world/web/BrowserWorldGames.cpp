/*
 * Connects the game to the page's JavaScript: a game asks for a ticket and seed as it starts, and
 * hands over its encoded replay at the end. The flag set at the start decides whether that replay
 * is offered.
 */
#include "world/web/BrowserWorldGames.h"

#include <emscripten.h>

#include <cstdint>
#include <ctime>
#include <vector>

#include "world/web/WorldCalls.h"

// Each call below names its page call once: the checks hold the name to the list in
// WorldCalls.h.
static_assert(triovang::world::isCall("ticket"), "ticket is no world call");
static_assert(triovang::world::isCall("takeSeed"), "takeSeed is no world call");
static_assert(triovang::world::isCall("finished"), "finished is no world call");

// clang-format off
EM_ASYNC_JS(int, triovang_world_ticket, (int milliseconds), {
    return await Module.page.world.ticket(milliseconds);
});
// HEAPU32 counts in words of four bytes, hence the shift: address 1024 is word 256. The low half
// goes first, as startGame expects.
EM_JS(void, triovang_world_take_seed, (void* into), {
    const [high, low] = Module.page.world.takeSeed();
    HEAPU32[into >> 2] = low;
    HEAPU32[(into >> 2) + 1] = high;
});
// slice copies the bytes out of the program's memory, so the page may keep them after the vector
// in keep is gone.
EM_JS(void, triovang_world_finished, (const void* bytes, int length, int score), {
    Module.page.world.finished(HEAPU8.slice(bytes, bytes + length), score);
});
// clang-format on

namespace triovang {

std::optional<std::uint64_t> BrowserWorldGames::startGame() {
    // The program is suspended here until the page's promise settles.
    ticketed_ = triovang_world_ticket(world::ticketWaitMilliseconds) == 1;
    if (!ticketed_) return std::nullopt;
    std::uint32_t halves[2] = {0, 0};
    triovang_world_take_seed(halves);
    return (static_cast<std::uint64_t>(halves[1]) << 32) | halves[0];
}

void BrowserWorldGames::keep(ReplayFile replay, const ScoreTable&) {
    const bool offered = ticketed_ && !replay.endedByEsc;
    // Cleared before the early return, so one ticket never covers a second game.
    ticketed_ = false;
    if (!offered) return;
    replay.playedAt = static_cast<std::int64_t>(std::time(nullptr));
    std::vector<std::uint8_t> bytes = encodeReplay(replay);
    triovang_world_finished(bytes.data(), static_cast<int>(bytes.size()), replay.score);
}

}  // namespace triovang
