// The instructions screen, drawn below the menu's header, closed by any key.
#pragma once

namespace triovang {

class Console;

void showInstructions(Console& console);

}  // namespace triovang
