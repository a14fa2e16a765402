/*
 * Both helpers keep no state; an empty string from pollKey means no key yet, so waitForKey never
 * returns one.
 */
#include "ui/KeyInput.h"

#include "console/Console.h"

namespace triovang {
namespace {

constexpr double refusalFrequency = 200;
constexpr double refusalTicks = 1;

}  // namespace

std::string waitForKey(Console& console) {
    std::string key = console.pollKey();
    while (key.empty()) key = console.pollKey();
    return key;
}

void refuseKey(Console& console) {
    console.soundTone(refusalFrequency, refusalTicks);
}

}  // namespace triovang
