// A game recorded on the virtual machine and played back on the replay machine is
// the same game: every screen the program drew, at the same tick, the same Board
// and score, for keys at random times (in the tick of a star's placement, during a
// capture's pause, during the game over's phases, bursts of more than a queue's
// worth, keys already in the queue when the game starts) and for every way the virtual
// machine's polls pass the time.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "console/Clock.h"
#include "console/Console.h"
#include "console/Keys.h"
#include "console/replay/ReplayMachine.h"
#include "game/PlayGame.h"
#include "game/ReplayFile.h"
#include "game/RuleVersion.h"
#include "replay/ReplayCheck.h"
#include "state/GameState.h"
#include "support/VirtualConsole.h"

namespace triovang {
namespace {

// A screen as the program drew it: every cell's character and colours, as one number, and
// the tick it belongs to.
struct Frame {
    std::int64_t tick;
    std::uint64_t cells;
    bool operator==(const Frame&) const = default;
};

Frame frameOf(const Console& console, const ScreenModel& screen) {
    std::uint64_t hash = 14695981039346656037ull;
    auto mix = [&](std::uint64_t value) { hash = (hash ^ value) * 1099511628211ull; };
    for (int row = 1; row <= screenRows; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            const Cell& cell = screen.cell(row, column);
            mix(cell.ch);
            mix(cell.attr);
        }
    }
    mix(static_cast<std::uint64_t>(screen.cursorRow() * 100 + screen.cursorColumn()));
    mix(screen.cursorVisible() ? 1 : 0);
    return Frame{console.tickLastRead(), hash};
}

struct Recorded {
    ReplayFile replay;
    std::vector<Frame> frames;
    Board board{};
    std::int32_t score = 0;
    bool aborted = false;
};

struct Scenario {
    unsigned seed;
    double startSeconds;
    VirtualMachine::IdlePolls polls;
    bool endWithEsc;
    // Keys typed right after the menu's choice, in the Console's queue when the game starts.
    int queuedAtStart = 0;
};

const std::vector<std::string> gameKeys = {
    keys::up,    keys::down,  keys::left, keys::right,  keys::up,          keys::down,   keys::left,
    keys::right, keys::space, "a",        keys::escape, keys::function(1), keys::unknown};

// Keys at random times: single ones, some on a tick boundary (where a placement falls
// due), bursts of twenty at one moment; then a key every few seconds until the game is
// over, and a last key long after.
void scriptKeys(VirtualConsole& console, const Scenario& scenario) {
    std::mt19937 random(scenario.seed);
    double at = console.now() + 0.2;
    double randomPart = scenario.endWithEsc ? 20 : 12;
    while (at < console.now() + randomPart) {
        int choice = static_cast<int>(random() % 20);
        if (choice == 0) {
            for (int i = 0; i < 20; ++i) console.pushKeyAt(gameKeys[random() % 4], at);
        } else {
            std::size_t key = random() % gameKeys.size();
            // Esc only at the end of a game that ends with it.
            if (gameKeys[key] == keys::escape) key = 0;
            double when = at;
            if (choice < 6) when = (std::floor(at * ticksPerSecond) + 1) / ticksPerSecond;
            console.pushKeyAt(gameKeys[key], when);
        }
        at += std::uniform_real_distribution<double>(0, 0.6)(random);
    }
    // A second after the last burst, when the queue has room again.
    if (scenario.endWithEsc) {
        console.pushKeyAt(keys::escape, at + 1);
        return;
    }
    // Space is refused in the game; after "Spel over" one ends the wait.
    for (double t = at; t < at + 400; t += std::uniform_real_distribution<double>(0.2, 3)(random)) {
        console.pushKeyAt(t < at + 60 ? gameKeys[random() % 4] : keys::space, t);
    }
}

Recorded recordGame(const Scenario& scenario) {
    Recorded out;
    VirtualConsole console(scenario.startSeconds);
    console.setIdlePolls(scenario.polls);
    console.setScriptMargin(3600);
    GameState game;
    console.seedRandom(scenario.seed);
    game.lastSpawnTime = console.timerSeconds() - 0.2f;
    game.lastCaptureTime = 0;
    for (int i = 0; i < scenario.queuedAtStart; ++i)
        console.pushKeyAt(gameKeys[i % 4], console.now());
    if (scenario.queuedAtStart > 0) {
        EXPECT_TRUE(console.keyWaiting());
    }
    scriptKeys(console, scenario);
    console.watch = [&](const ScreenModel& screen) {
        out.frames.push_back(frameOf(console, screen));
    };
    out.replay.ruleVersion = gameRuleVersion;
    out.replay.start =
        GameStart{console.generatorState(), 0, game.lastSpawnTime, game.lastCaptureTime};
    console.startRecording();
    out.aborted = playRecordedPart(console, game);
    std::optional<MachineLog> log = console.finishRecording();
    EXPECT_TRUE(log.has_value());
    if (log) out.replay.log = *log;
    out.replay.start.startTick = out.replay.log.startTick;
    out.replay.endedByEsc = out.aborted;
    out.replay.score = game.playerScore[1];
    out.board = game.board;
    out.score = game.playerScore[1];
    return out;
}

// The screens of a playback, as the recorded game's were taken.
class FrameStage : public Machine {
  public:
    explicit FrameStage(const Console*& console, std::vector<Frame>& frames)
        : console_(console), frames_(frames) {}
    void open() override {}
    bool keyReady() override { return false; }
    std::string takeKey() override { return {}; }
    double clockSeconds() override { return 0; }
    void idle(std::int64_t) override {}
    void waitTicks(std::int64_t) override {}
    void show(const ScreenModel&) override {}
    void drew(const ScreenModel& screen) override { frames_.push_back(frameOf(*console_, screen)); }
    ToneOutput& speaker() override { return silence_; }

  private:
    class Silence : public ToneOutput {
        void play(Tone) override {}
        void drain() override {}
    } silence_;
    const Console*& console_;
    std::vector<Frame>& frames_;
};

std::vector<Frame> playbackFrames(const ReplayFile& replay, Board& board, std::int32_t& score) {
    std::vector<Frame> frames;
    const Console* watched = nullptr;
    FrameStage stage(watched, frames);
    // The stage gives the screens alone; the clock stays the replay's.
    ReplayMachine machine(replay.log, nullptr);
    struct Tee : public Machine {
        Machine& replay;
        Machine& stage;
        Tee(Machine& r, Machine& s, std::int64_t start, std::vector<Frame>& f)
            : replay(r), stage(s), startTick(start), frames(f) {}
        void open() override {}
        void takeIn() override { replay.takeIn(); }
        bool keyReady() override { return replay.keyReady(); }
        std::string takeKey() override { return replay.takeKey(); }
        bool dropTypedKeys() override { return replay.dropTypedKeys(); }
        double clockSeconds() override {
            clockRead = true;
            return replay.clockSeconds();
        }
        void idle(std::int64_t ticks) override { replay.idle(ticks); }
        void waitTicks(std::int64_t n) override { replay.waitTicks(n); }
        void show(const ScreenModel&) override {}
        // Before its first clock read the game stands at its start tick.
        void drew(const ScreenModel& screen) override {
            stage.drew(screen);
            if (!clockRead) frames.back().tick = startTick;
        }
        bool clockRead = false;
        std::int64_t startTick = 0;
        std::vector<Frame>& frames;
        ToneOutput& speaker() override { return replay.speaker(); }
    } tee(machine, stage, replay.log.startTick, frames);
    Console console(tee);
    watched = &console;
    GameState game;
    restoreGameStart(console, game, replay.start);
    try {
        playRecordedPart(console, game);
        machine.checkFinished();
    } catch (const ReplayBroken& broken) {
        ADD_FAILURE() << "playback broke: " << describe(broken.error);
    }
    board = game.board;
    score = game.playerScore[1];
    return frames;
}

std::string firstDifference(const std::vector<Frame>& a, const std::vector<Frame>& b) {
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i] == b[i]) continue;
        return "frame " + std::to_string(i) + " of " + std::to_string(a.size()) +
               " differs: recorded at tick " + std::to_string(a[i].tick) +
               ", played back at tick " + std::to_string(b[i].tick) +
               (a[i].cells == b[i].cells ? ", same cells" : ", other cells");
    }
    return "the recording drew " + std::to_string(a.size()) + " times, the playback " +
           std::to_string(b.size());
}

class ReplayPlaybackTest : public ::testing::TestWithParam<Scenario> {};

TEST_P(ReplayPlaybackTest, PlaysBackEveryScreenAtItsTickAndTheSameEnd) {
    Recorded recorded = recordGame(GetParam());
    ASSERT_FALSE(recorded.frames.empty());
    EXPECT_EQ(recorded.aborted, GetParam().endWithEsc);
    Board board{};
    std::int32_t score = -1;
    std::vector<Frame> frames = playbackFrames(recorded.replay, board, score);
    EXPECT_TRUE(frames == recorded.frames) << firstDifference(recorded.frames, frames);
    EXPECT_EQ(board, recorded.board);
    EXPECT_EQ(score, recorded.score);

    // The file's bytes give the same game: its score, its Board, its way of ending.
    std::vector<std::uint8_t> bytes = encodeReplay(recorded.replay);
    ReplayVerdict verdict = verifyReplay(bytes);
    EXPECT_FALSE(verdict.error) << describe(verdict.error);
    EXPECT_EQ(verdict.score, recorded.score);
    EXPECT_EQ(verdict.board, recorded.board);
    EXPECT_EQ(verdict.endedByEsc, recorded.aborted);
}

std::vector<Scenario> scenarios() {
    std::vector<Scenario> out;
    const VirtualMachine::IdlePolls polls[] = {VirtualMachine::IdlePolls::asTerminal,
                                               VirtualMachine::IdlePolls::tickByTick,
                                               VirtualMachine::IdlePolls::busy};
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // A few games run through midnight.
        double start = seed % 4 == 0 ? 86400 - 8.0 : 12 * 3600.0 + seed;
        out.push_back(Scenario{seed, start, polls[seed % 3], seed % 2 == 1,
                               seed % 3 == 0 ? static_cast<int>(seed % 4) + 1 : 0});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(RandomGames, ReplayPlaybackTest, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return "seed" + std::to_string(info.param.seed);
                         });

}  // namespace
}  // namespace triovang
