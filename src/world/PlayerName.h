// The names the world table takes: what the score entry's field editor lets a player type
// (at most 15 characters of code page 437, codes 32 to 255), sent as UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace triovang {

struct PlayerName {
    // The name as it is stored and shown, in UTF-8, trailing blanks removed.
    std::string text;
    // Why it was refused, when it was.
    std::string refusal;
};

PlayerName checkPlayerName(std::string_view utf8);

}  // namespace triovang
