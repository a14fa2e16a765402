/*
 * Turns the program's arguments into one CommandLine and holds the Dutch texts for help and
 * version. The arguments are read in a single pass that returns a refusal at the first mistake.
 * Rules about combinations wait until the pass is over, because the options may come in any order.
 * Only then do help and version get their turn, so they never hide a mistake elsewhere on the
 * line.
 */
#include "shell/CommandLine.h"

#include <utility>

namespace triovang {
namespace {

// Builds a fresh CommandLine, so nothing read before the mistake reaches the caller, only the
// reason.
CommandLine refuse(std::string why) {
    CommandLine line;
    line.action = CommandAction::refused;
    line.refusal = std::move(why);
    return line;
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    // Help and version are only noted during the pass. Returning at once would let a line such as
    // --help --foo through, which is now refused for --foo.
    bool help = false;
    bool version = false;
    bool world = false, name = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version" || argument == "-V") {
            version = true;
        } else if (argument == "--replay" || argument == "--verify") {
            // An action other than play means that one of the two was seen before, so a second
            // --replay is refused here as well.
            if (line.action != CommandAction::play) {
                return refuse("--replay en --verify gaan niet samen");
            }
            // The first test guards the second: with the option as last argument there is no
            // element i + 1 to look at. An empty file name counts as none.
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                return refuse(argument + " heeft een bestand nodig");
            }
            line.action = argument == "--replay" ? CommandAction::replay : CommandAction::verify;
            // The increment steps over the file name, which the loop would otherwise read as an
            // argument of its own.
            line.file = arguments[++i];
        } else if (argument == "--world" || argument == "--name") {
            // Here a repeated option is accepted and its last value counts, unlike with --replay
            // and --verify.
            if (i + 1 >= arguments.size() || arguments[i + 1].empty())
                return refuse("'" + argument + "' zonder waarde");
            (argument == "--world" ? line.worldUrl : line.worldName) = arguments[++i];
            (argument == "--world" ? world : name) = true;
        } else if (!argument.empty() && argument[0] == '-') {
            // Anything else that begins with a dash is named as an option, a lone dash included.
            // An empty argument fails the test before its first character is read and is refused
            // below.
            return refuse("onbekende optie '" + argument + "'");
        } else {
            return refuse("onverwacht argument '" + argument + "'");
        }
    }
    // The two flags differ exactly when one option was given without the other; both or neither is
    // fine.
    if (world != name) return refuse("'--world' en '--name' horen bij elkaar");
    if (world && line.action != CommandAction::play)
        return refuse("'--world' hoort niet bij --replay of --verify");
    // A new CommandLine drops whatever else was read: --verify x --help gives the help action with
    // an empty file.
    if (help) return CommandLine{CommandAction::help, {}, {}, {}, {}};
    if (version) return CommandLine{CommandAction::version, {}, {}, {}, {}};
    return line;
}

// Written by hand, so it has to follow the code: statuses 1 and 2 repeat exitBadReplay and
// exitRefused, and the menu digits and option names are spelled out again.
std::string usageText() {
    return "Gebruik: triovang [--help | --version | --replay BESTAND | --verify BESTAND]\n"
           "\n"
           "Vang drie sterren tegelijk in een verlicht vak. Zonder opties begint het spel;\n"
           "het venster moet minstens 80 x 25 tekens groot zijn.\n"
           "\n"
           "Toetsen:\n"
           "  spatiebalk         van het titelscherm naar het hoofdmenu\n"
           "  1, 2, 3, 9         in het hoofdmenu: spelen, instructies, hoogste scores, einde\n"
           "  pijltjestoetsen    het vak een vakje verplaatsen\n"
           "  Esc                op het titelscherm: einde; in het spel: het spel stoppen\n"
           "  letters, Backspace, Del, Ins, Home, End, links, rechts, Ctrl+Y\n"
           "                     de naam bewerken; Enter of Esc bewaart hem\n"
           "  elke toets         terug uit de instructies en de scoretabel\n"
           "\n"
           "Scores: het bestand TRIOVANG.HS in de map waarin het programma draait; het\n"
           "programma maakt dat bestand nooit zelf aan. Het commando triovang van de\n"
           "installatie draait in ${XDG_DATA_HOME:-$HOME/.local/share}/triovang/ en zet\n"
           "daar bij de eerste start een kopie van de meegeleverde scores neer.\n"
           "\n"
           "Opties:\n"
           "  -h, --help         deze uitleg\n"
           "  -V, --version      de versie\n"
           "  --replay BESTAND   speel een bewaard spel af op zijn eigen snelheid (Esc stopt)\n"
           "  --verify BESTAND   speel een bewaard spel zonder scherm na en geef de score\n"
           "  --world URL --name NAAM\n"
           "                     elk uitgespeeld spel ook naar de wereldranglijst op URL,\n"
           "                     onder NAAM (hoogstens 15 tekens); bij het einde een regel\n"
           "                     per spel met de plaats of waarom het niet is opgenomen\n"
           "\n"
           "Elk gespeeld spel wordt bewaard in de map replays/ naast TRIOVANG.HS, als\n"
           "JJJJMMDD-UUMMSS-score.trv: de laatste 50 en elk spel met een score in de tabel.\n"
           "\n"
           "Afsluitstatus:\n"
           "  0                  einde met keuze 9 of Esc op het titelscherm, na een optie,\n"
           "                     of na een afgespeeld of nagespeeld spel\n"
           "  1                  geen terminal, een terminal waarin het spel niet kan draaien,\n"
           "                     of een replay die beschadigd is of niet van dit spel\n"
           "  2                  een onbekende optie, een argument, of een naam die niet past\n"
           "  128 + n            afgebroken door signaal n (130 na Ctrl+C)\n";
}

// TRIOVANG_VERSION has to be a macro for a string literal, since it is joined to its neighbours at
// compile time.
std::string versionText() {
    return "triovang " TRIOVANG_VERSION "\n";
}

}  // namespace triovang
