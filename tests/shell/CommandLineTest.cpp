/*
 * Checks how a list of arguments becomes an action, a refusal text and values, and what the help
 * and version texts must contain. The first test sends a table of cases through readCommandLine
 * and compares the results row by row, then reads one more line for the values of the world
 * options. The second searches the finished texts for the parts that have to be there, which
 * leaves their wording and layout free.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/CommandLine.h"

namespace triovang {
namespace {

TEST(CommandLine, EachLineGetsItsAction) {
    // One command line and what must come of it. The file is empty unless a row gives one, so the
    // rows for play, help and version also check that no file is reported.
    struct Case {
        std::vector<std::string> arguments;
        CommandAction action;
        std::string refusal;
        std::string file = {};
    };
    for (const Case& c : {
             // No arguments at all means play. Further down, help wins over version and over a
             // file to verify, in whatever order they come, but an unknown option is refused even
             // after --help. A lone dash is an unknown option by itself and a file name after
             // --verify. The world and name options may come in either order, but only together.
             Case{{}, CommandAction::play, ""},
             Case{{"--help"}, CommandAction::help, ""},
             Case{{"-h"}, CommandAction::help, ""},
             Case{{"--version"}, CommandAction::version, ""},
             Case{{"-V"}, CommandAction::version, ""},
             Case{{"--version", "--help"}, CommandAction::help, ""},
             Case{{"--help", "--version"}, CommandAction::help, ""},
             Case{{"--hulp"}, CommandAction::refused, "onbekende optie '--hulp'"},
             Case{{"-"}, CommandAction::refused, "onbekende optie '-'"},
             Case{{"--help", "-x"}, CommandAction::refused, "onbekende optie '-x'"},
             Case{{"scores"}, CommandAction::refused, "onverwacht argument 'scores'"},
             Case{{""}, CommandAction::refused, "onverwacht argument ''"},
             Case{{"--replay", "a.trv"}, CommandAction::replay, "", "a.trv"},
             Case{{"--verify", "replays/b c.trv"}, CommandAction::verify, "", "replays/b c.trv"},
             Case{{"--verify", "-"}, CommandAction::verify, "", "-"},
             Case{{"--verify", "a.trv", "--help"}, CommandAction::help, ""},
             Case{{"--replay"}, CommandAction::refused, "--replay heeft een bestand nodig"},
             Case{{"--verify", ""}, CommandAction::refused, "--verify heeft een bestand nodig"},
             Case{{"--replay", "a", "--verify", "b"},
                  CommandAction::refused,
                  "--replay en --verify gaan niet samen"},
             Case{{"--verify", "a", "b"}, CommandAction::refused, "onverwacht argument 'b'"},
             Case{{"--world", "http://127.0.0.1:8080/", "--name", "Anna"}, CommandAction::play, ""},
             Case{{"--name", "Anna", "--world", "http://h/"}, CommandAction::play, ""},
             Case{{"--world", "http://h/"},
                  CommandAction::refused,
                  "'--world' en '--name' horen bij elkaar"},
             Case{{"--name", "Anna"},
                  CommandAction::refused,
                  "'--world' en '--name' horen bij elkaar"},
             Case{{"--world"}, CommandAction::refused, "'--world' zonder waarde"},
             Case{
                 {"--world", "", "--name", "A"}, CommandAction::refused, "'--world' zonder waarde"},
             Case{{"--world", "http://h/", "--name", "A", "--verify", "a.trv"},
                  CommandAction::refused,
                  "'--world' hoort niet bij --replay of --verify"},
         }) {
        std::string line;
        // Brackets make blanks and empty arguments visible in a failure: [--verify][] for an empty
        // file name.
        for (const std::string& argument : c.arguments) line += "[" + argument + "]";
        CommandLine read = readCommandLine(c.arguments);
        EXPECT_EQ(read.action, c.action) << line;
        EXPECT_EQ(read.refusal, c.refusal) << line;
        // The file of a refused line is left open: in --verify a b, the a may have been read
        // before the b is refused.
        if (c.action != CommandAction::refused) {
            EXPECT_EQ(read.file, c.file) << line;
        }
    }
    // The table has no columns for these two values. The port and the non-ASCII letter must come
    // through unchanged.
    CommandLine world = readCommandLine({"--world", "http://h:1/", "--name", "Zoë"});
    EXPECT_EQ(world.worldUrl, "http://h:1/");
    EXPECT_EQ(world.worldName, "Zoë");
}

// The help names what a player asks it for: the keys, the score file and its places,
// and every exit status.
TEST(CommandLine, HelpNamesTheKeysTheScoreFileAndTheExitStatuses) {
    std::string usage = usageText();
    // Each part is looked up separately, so their order does not matter. The blanks around the
    // exit statuses keep a digit elsewhere in the text from passing for one.
    for (const char* part :
         {"Gebruik: triovang [--help | --version | --replay BESTAND | --verify BESTAND]",
          "--replay BESTAND", "--verify BESTAND", "replays/", "--world URL --name NAAM",
          "pijltjestoetsen", "links, rechts", "TRIOVANG.HS",
          "${XDG_DATA_HOME:-$HOME/.local/share}/triovang/", "Afsluitstatus", "  0  ", "  1  ",
          "  2  ", "128 + n"}) {
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
    // Only line breaks and the characters from blank to tilde pass, so a tab or any byte of a
    // UTF-8 letter fails. It is printed as a number, as it may not be printable.
    for (char c : usage) EXPECT_TRUE(c == '\n' || (c >= ' ' && c <= '~')) << int(c);
    // rfind with position 0 can match only at the very start, so this tests the beginning of the
    // text and leaves the version itself open.
    EXPECT_EQ(versionText().rfind("triovang ", 0), 0u);
}

}  // namespace
}  // namespace triovang
