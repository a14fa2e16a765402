// What the program asks of the page's part of a world table (web/world.js, handed to the
// module as Module.page.world): the one list both sides are checked against (each call of
// BrowserWorldGames.cpp when it is compiled, the page's bridge when the page starts, through
// the program.js made from this header).
#pragma once

#include <array>
#include <string_view>

namespace triovang::world {

// ticket: a ticket for the game about to start, waited for at most the milliseconds given;
// answers 1 when one came (its seed kept for takeSeed), 0 when none did or the page's server
// keeps no world table. takeSeed: that seed, as its high and low 32 bits. finished: the game
// played from it is over; the page offers to send its replay.
inline constexpr std::array<std::string_view, 3> calls = {"ticket", "takeSeed", "finished"};

constexpr bool isCall(std::string_view name) {
    for (std::string_view call : calls) {
        if (call == name) return true;
    }
    return false;
}

// How long a game waits for its ticket before it starts from the usual seed, unsent.
constexpr int ticketWaitMilliseconds = 2000;

}  // namespace triovang::world
