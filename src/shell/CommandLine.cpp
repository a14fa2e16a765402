/*
 * Turns the program's arguments into one action, or into a refusal with its message, and supplies
 * the texts for help and version. Nothing is printed here; the caller gets strings.
 */
#include "shell/CommandLine.h"

namespace triovang {

// The arguments must come without the program's own name, which would be refused as an unexpected
// argument. With none at all, the line keeps its default action.
CommandLine readCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            line.action = CommandAction::help;
        } else if (argument == "--version" || argument == "-V") {
            // Help wins over version in either order: --help --version and --version --help both
            // give help.
            if (line.action != CommandAction::help) line.action = CommandAction::version;
        } else if (!argument.empty() && argument[0] == '-') {
            // A refusal ends the reading and discards what came before: --help followed by -x is
            // refused, not answered with help.
            return CommandLine{CommandAction::refused, "onbekende optie '" + argument + "'"};
        } else {
            return CommandLine{CommandAction::refused, "onverwacht argument '" + argument + "'"};
        }
    }
    return line;
}

std::string usageText() {
    // Keys, file name and exit statuses are written out by hand here, so a change to any of them
    // elsewhere needs one in this text.
    return "Gebruik: triovang [--help | --version]\n"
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
           "\n"
           "Afsluitstatus:\n"
           "  0                  einde met keuze 9 of Esc op het titelscherm, of na een optie\n"
           "  1                  geen terminal, of een terminal waarin het spel niet kan draaien\n"
           "  2                  een onbekende optie of een argument\n"
           "  128 + n            afgebroken door signaal n (130 na Ctrl+C)\n";
}

std::string versionText() {
    // The parts are joined at compile time, so TRIOVANG_VERSION must be defined as a quoted string
    // literal.
    return "triovang " TRIOVANG_VERSION "\n";
}

}  // namespace triovang
