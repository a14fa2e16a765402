// The command line of the program: --help (-h) and --version (-V), for players
// who ask before they play; --replay FILE to watch a kept game, --verify FILE to
// check one; no arguments start the game, --world URL --name NAME starts it with its
// games sent to a world table. Anything else is refused, so a typing
// error is not mistaken for a game that ignores it.
#pragma once

#include <string>
#include <vector>

namespace triovang {

enum class CommandAction { play, help, version, replay, verify, refused };

struct CommandLine {
    CommandAction action = CommandAction::play;
    // What was wrong, for a refused command line.
    std::string refusal;
    // The replay file of --replay and --verify.
    std::string file;
    // --world URL --name NAME: each game is sent to the world table at URL under NAME.
    std::string worldUrl;
    std::string worldName;
};

// The exit statuses that --help lists.
constexpr int exitRefused = 2;
// A replay that cannot be read or played (--verify, --replay).
constexpr int exitBadReplay = 1;

// Reads the arguments after the program's name. A wrong argument anywhere refuses the
// whole line, as do --replay and --verify together or without their file; otherwise
// --help wins over --version, and both over a replay.
CommandLine readCommandLine(const std::vector<std::string>& arguments);

// The text of --help: the keys, where the scores are kept and the exit statuses.
std::string usageText();

// The text of --version.
std::string versionText();

}  // namespace triovang
