// The printable text in a stream of terminal output: escape sequences and
// blanks removed, so a screen text can be found however the program moved
// the cursor between its words.
#pragma once

#include <string>
#include <string_view>

namespace triovang::bench {

std::string printableText(std::string_view output);

// Whether output shows text, blanks in text ignored.
bool showsText(std::string_view output, std::string_view text);

}  // namespace triovang::bench
