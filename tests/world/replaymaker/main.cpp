// Plays one whole game from a seed on the tests' virtual machine, with arrow keys at random
// moments, and writes its replay file: real games for the server's tests, made in a moment.
//   triovang_world_replaymaker SEED FILE [KEYSEED]   prints the score and the game's ticks
//   triovang_world_replaymaker --each FOLDER         the same for each seed read from standard
//                                                    input, into FOLDER/SEED.trv, a line each
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>

#include "console/Keys.h"
#include "game/PlayGame.h"
#include "game/ReplayShelf.h"
#include "replay/ReplayCheck.h"
#include "scores/posix/PosixScoreStore.h"
#include "state/ProgramState.h"
#include "support/ScreenText.h"
#include "support/VirtualConsole.h"

namespace {

class KeepingShelf : public triovang::ReplayShelf {
  public:
    std::optional<triovang::ReplayFile> replay;
    void keep(triovang::ReplayFile kept, const triovang::ScoreTable&) override {
        replay = std::move(kept);
    }
};

struct Game {
    std::vector<std::uint8_t> bytes;
    std::int32_t score = 0;
    std::int64_t ticks = 0;
};

std::optional<Game> playOne(std::uint64_t seed, unsigned keySeed) {
    using namespace triovang;
    std::mt19937 player(keySeed);
    // No score file in a folder of its own: the score entry says so and goes on.
    std::string pattern = (std::filesystem::temp_directory_path() / "triovang-maker-XXXXXX");
    std::string folder = ::mkdtemp(pattern.data());
    VirtualConsole console;
    ProgramState state;
    state.playerCount = 1;
    state.game.lastSpawnTime = console.timerSeconds() - 1;
    PosixScoreStore store(folder);
    KeepingShelf shelf;

    const std::string arrows[] = {keys::up, keys::down, keys::left, keys::right};
    double nextMove = 0, nextEnter = 0;
    bool answered = false;
    console.onPoll = [&] {
        const ScreenModel& screen = console.screen();
        bool playfield = screen.cell(5, 20).ch == 0xDA && screen.cell(17, 58).ch == 0xD9;
        std::string middle = rowText(screen, 12).substr(28, 21);
        bool notice = middle == "      Spel over      " || middle == "  Druk op een toets  ";
        if (playfield && !notice) {
            if (console.now() >= nextMove) {
                console.pushKey(arrows[player() % 4]);
                nextMove = console.now() + 0.1 + 0.05 * (player() % 8);
            }
        } else if (playfield) {
            if (middle == "  Druk op een toets  " && !answered) {
                console.pushKey("x", 0.5);
                answered = true;
            }
        } else if (console.now() >= nextEnter) {
            console.pushKey(keys::enter);
            nextEnter = console.now() + 0.5;
        }
    };
    playGameFrom(console, store, state, shelf, seed);
    std::filesystem::remove_all(folder);
    if (!shelf.replay) return std::nullopt;
    Game game;
    game.bytes = encodeReplay(*shelf.replay);
    game.score = shelf.replay->score;
    game.ticks = verifyReplay(game.bytes).ticks;
    return game;
}

bool write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: triovang_world_replaymaker SEED FILE [KEYSEED]\n"
                     "       triovang_world_replaymaker --each FOLDER < SEEDS\n";
        return 2;
    }
    if (std::string(argv[1]) == "--each") {
        std::string seed;
        unsigned keySeed = 1;
        while (std::cin >> seed) {
            auto game = playOne(std::stoull(seed, nullptr, 16), keySeed++);
            if (!game || !write(std::string(argv[2]) + "/" + seed + ".trv", game->bytes)) return 1;
            std::cout << seed << " " << game->score << " " << game->ticks << "\n";
        }
        return 0;
    }
    auto game = playOne(std::stoull(argv[1], nullptr, 16),
                        argc > 3 ? static_cast<unsigned>(std::stoul(argv[3])) : 7u);
    if (!game) {
        std::cerr << "no replay was kept\n";
        return 1;
    }
    std::cout << game->score << " " << game->ticks << "\n";
    return write(argv[2], game->bytes) ? 0 : 1;
}
