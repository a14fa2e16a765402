// Three light grey stars that flash for a tenth of a second at random blank
// cells of rows 7-23, columns 1-78: the idle animation of the menu and the
// score table.
#pragma once

namespace triovang {

class Console;

void twinkleStars(Console& console);

}  // namespace triovang
