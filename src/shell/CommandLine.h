// The command line of the program: --help (-h) and --version (-V), for players
// who ask before they play; no arguments start the game, --world URL --name NAME
// starts it with its games sent to a world table. Anything else is
// refused, so a typing error is not mistaken for a game that ignores it.
#pragma once

#include <string>
#include <vector>

namespace triovang {

enum class CommandAction { play, help, version, refused };

struct CommandLine {
    CommandAction action = CommandAction::play;
    // What was wrong, for a refused command line.
    std::string refusal;
    // --world URL --name NAME: each game is sent to the world table at URL under NAME.
    std::string worldUrl;
    std::string worldName;
};

// The exit statuses that --help lists.
constexpr int exitRefused = 2;

// Reads the arguments after the program's name. A wrong argument anywhere refuses the
// whole line; otherwise --help wins over --version.
CommandLine readCommandLine(const std::vector<std::string>& arguments);

// The text of --help: the keys, where the scores are kept and the exit statuses.
std::string usageText();

// The text of --version.
std::string versionText();

}  // namespace triovang
