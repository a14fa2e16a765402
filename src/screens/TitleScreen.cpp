#include "screens/TitleScreen.h"

namespace triovang {

// Placeholder until the title screen is built: straight on to the menu.
void showTitleScreen(Console&) {}

}  // namespace triovang
