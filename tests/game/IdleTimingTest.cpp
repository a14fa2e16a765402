#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "console/Clock.h"
#include "console/Keys.h"
#include "game/GameTestSupport.h"
#include "game/PlayLoop.h"

namespace triovang {
namespace {

// What a player sees change, and at which tick.
struct GameEvent {
    std::int64_t tick;
    int stars;
    int score;
    int boxRow;
    int boxColumn;
    bool operator==(const GameEvent&) const = default;
    bool sameSight(const GameEvent& other) const {
        return std::tie(stars, score, boxRow, boxColumn) ==
               std::tie(other.stars, other.score, other.boxRow, other.boxColumn);
    }
};

std::ostream& operator<<(std::ostream& out, const GameEvent& e) {
    return out << "tick " << e.tick << ": " << e.stars << " stars, score " << e.score << ", box "
               << e.boxRow << "," << e.boxColumn;
}

struct PlayedGame {
    std::vector<GameEvent> events;
    int polls = 0;
};

// A whole game with arrows at the same virtual times, each in the middle of a tick, so
// that a busy loop's small steps never carry a key into the next tick. A crowded start
// stands that many stars on the Board first, in reading order from the bottom row up.
PlayedGame playScriptedGame(VirtualConsole::IdlePolls idlePolls, int crowdedStart = 0) {
    test::PollWatchingConsole console;
    console.setIdlePolls(idlePolls);
    GameState game;
    test::startGame(console, game);
    for (int n = 0; n < crowdedStart; ++n) {
        test::standStar(console, game, {boardRows - n / boardColumns, 1 + n % boardColumns});
    }
    game.lastSpawnTime = console.timerSeconds() - 10;
    console.seedRandom(2026);
    std::mt19937 player(11);
    const std::string arrows[] = {keys::up, keys::down, keys::left, keys::right};
    std::int64_t tick = tickAt(console.now());
    for (int i = 0; i < 600; ++i) {
        tick += 2 + static_cast<std::int64_t>(player() % 9);
        console.pushKeyAt(arrows[player() % 4], (static_cast<double>(tick) + 0.5) * secondsPerTick);
    }
    PlayedGame played;
    console.onPoll = [&] {
        ++played.polls;
        GameEvent now{tickAt(console.now()), game.starCount, game.playerScore[1], game.boxRow,
                      game.boxColumn};
        if (!played.events.empty() && now.sameSight(played.events.back())) return;
        played.events.push_back(now);
    };
    runPlayLoop(console, game);
    return played;
}

// Sleeping through the ticks before the next star is due changes nothing a player sees.
TEST(IdleTimingTest, AGameThatSleepsUntilTheNextStarIsDuePlaysTickForTickAsOneThatWakesEveryTick) {
    PlayedGame everyTick = playScriptedGame(VirtualConsole::IdlePolls::tickByTick);
    PlayedGame sleeping = playScriptedGame(VirtualConsole::IdlePolls::asTerminal);
    ASSERT_FALSE(everyTick.events.empty());
    EXPECT_EQ(everyTick.events.back().stars, starLimit);
    EXPECT_GT(everyTick.events.back().score, 0);  // the script includes captures
    for (std::size_t i = 0; i < everyTick.events.size() && i < sleeping.events.size(); ++i) {
        ASSERT_EQ(sleeping.events[i], everyTick.events[i]) << "event " << i;
    }
    EXPECT_EQ(sleeping.events.size(), everyTick.events.size());
    EXPECT_LT(sleeping.polls * 2, everyTick.polls);
}

// On a crowded board most placement attempts find no free cell; each must be repeated in the
// very next pass, as a loop that never sleeps repeats it, not a tick later.
TEST(IdleTimingTest, OnACrowdedBoardASleepingGamePlaysTickForTickAsOneThatNeverSleeps) {
    for (int crowdedStart : {150, 0}) {
        SCOPED_TRACE(testing::Message() << crowdedStart << " stars at the start");
        PlayedGame busy = playScriptedGame(VirtualConsole::IdlePolls::busy, crowdedStart);
        PlayedGame sleeping = playScriptedGame(VirtualConsole::IdlePolls::asTerminal, crowdedStart);
        ASSERT_FALSE(busy.events.empty());
        EXPECT_EQ(busy.events.back().stars, starLimit);
        for (std::size_t i = 0; i < busy.events.size() && i < sleeping.events.size(); ++i) {
            ASSERT_EQ(sleeping.events[i], busy.events[i]) << "event " << i;
        }
        EXPECT_EQ(sleeping.events.size(), busy.events.size());
        EXPECT_LT(sleeping.polls * 2, busy.polls);
    }
}

TEST(IdleTimingTest, AGameLeftAloneWakesOnlyForItsStars) {
    test::PollWatchingConsole console;
    GameState game;
    test::startGame(console, game);
    game.lastSpawnTime = console.timerSeconds() - 10;
    int polls = 0;
    console.onPoll = [&] { ++polls; };
    for (int pass = 0; pass < 1000 && game.starCount < 20; ++pass) runPlayPass(console, game);
    ASSERT_EQ(game.starCount, 20);
    // The pass that placed a star polls without sleeping, the next one sleeps until the next.
    EXPECT_LE(polls, 2 * 20);
}

// The pass that places a star drew, so its poll does not sleep before the capture check,
// even when the loop has polled in vain earlier in the tick.
TEST(IdleTimingTest, AStarPlacedAsTheThirdInTheBoxIsCaughtInItsOwnTick) {
    const double seed = test::findSeed(2, [](const std::vector<double>& v) {
        test::BoardCell cell = test::cellOf(v[0], v[1]);
        return cell.row == 3 && cell.column == 3;
    });
    test::PollWatchingConsole console;
    GameState game;
    test::startGame(console, game);
    test::standStar(console, game, {1, 1});
    test::standStar(console, game, {2, 2});
    test::advanceTicks(console, 1);
    game.lastSpawnTime = console.timerSeconds() - 1;
    console.pollKey();  // the loop found no key earlier in this tick
    console.seedRandom(seed);
    const std::int64_t placedAt = tickAt(console.now());
    while (game.playerScore[1] == 0 && tickAt(console.now()) < placedAt + 40) {
        runPlayPass(console, game);
    }
    ASSERT_EQ(game.playerScore[1], 2);
    ASSERT_FALSE(console.tones().empty());
    EXPECT_EQ(tickAt(console.tones().front().startSeconds), placedAt);
}

}  // namespace
}  // namespace triovang
