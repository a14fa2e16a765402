/*
 * Maps a replay's fault and its number to one line of Dutch text through a single switch, keeping
 * no state between calls.
 */
#include "console/ReplayFault.h"

namespace triovang {

std::string describe(const ReplayError& error) {
    // What the number means depends on the fault: a version, an entry, a count or a score. The
    // cases that print it trust the caller to have set it: badEntry with 3 gives "ongeldige invoer
    // 3", but left at its default it would read "ongeldige invoer 0".
    std::string n = std::to_string(error.number);
    switch (error.fault) {
        case ReplayFault::none:
            return "in orde";
        case ReplayFault::unreadable:
            return "het bestand kan niet gelezen worden";
        case ReplayFault::tooLarge:
            // The limit is spelled out here, not derived from maxReplayBytes, so the two must
            // change together.
            return "te groot voor een replay (meer dan 1 MiB)";
        case ReplayFault::notReplay:
            return "geen replay van TRIOVANG";
        case ReplayFault::newerFormat:
            return "gemaakt door een nieuwere versie van TRIOVANG (formaat " + n + ")";
        case ReplayFault::truncated:
            return "afgebroken: het bestand houdt halverwege op";
        case ReplayFault::damaged:
            return "beschadigd: het controlegetal klopt niet";
        case ReplayFault::otherRules:
            return "gespeeld met andere spelregels (versie " + n + ")";
        case ReplayFault::badHeader:
            return "ongeldige kop: een waarde valt buiten haar bereik";
        case ReplayFault::badEntry:
            return "ongeldige invoer " + n;
        case ReplayFault::trailingBytes:
            return "onverwachte bytes na het controlegetal";
        case ReplayFault::tooLong:
            // Likewise tied by hand to longestLoggedGame.
            return "het spel duurt langer dan twee dagen";
        case ReplayFault::wrongRead:
            return "de invoer past niet bij het spel (invoer " + n + ")";
        case ReplayFault::clockBack:
            return "toetsen niet op volgorde: de klok zou teruglopen (invoer " + n + ")";
        case ReplayFault::keyNotTaken:
            return "een toets die het spel nooit neemt (invoer " + n + ")";
        case ReplayFault::entriesLeft:
            return "invoer na het einde van het spel (" + n + " over)";
        case ReplayFault::endsEarly:
            return "het bestand houdt op voor het einde van het spel";
        case ReplayFault::wrongScore:
            return "de score in het bestand klopt niet met het spel (" + n + ")";
    }
    // Reached only by a value that names no enumerator; without a default label, compilers can
    // warn when a new fault has no case.
    return "onbekende fout";
}

}  // namespace triovang
