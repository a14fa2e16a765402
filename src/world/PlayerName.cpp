/*
 * Checks a name character by character and cuts its trailing blanks, stopping at the first fault
 * with a refusal and an empty text.
 */
#include "world/PlayerName.h"

#include "console/Cp437.h"
#include "console/Utf8.h"
#include "state/ScoreTable.h"

namespace triovang {

PlayerName checkPlayerName(std::string_view utf8) {
    PlayerName name;
    std::string_view rest = utf8;
    int characters = 0;
    std::size_t keptLength = 0;
    while (!rest.empty()) {
        Utf8Char c = decodeUtf8Char(rest);
        if (c.status != Utf8Char::Status::complete) {
            name.refusal = "name is not valid UTF-8";
            return name;
        }
        auto byte = unicodeToCp437(c.codePoint);
        if (!byte || *byte < 32) {
            name.refusal = "name holds a character the name field does not take";
            return name;
        }
        if (++characters > scoreNameLength) {
            name.refusal = "name is longer than 15 characters";
            return name;
        }
        rest.remove_prefix(c.length);
        // Counts bytes up to the last character that is no blank: "Jo An " keeps 5 of 6, and all
        // blanks keep 0. Trailing blanks still count towards the 15.
        if (c.codePoint != U' ') keptLength = utf8.size() - rest.size();
    }
    name.text = std::string(utf8.substr(0, keptLength));
    if (name.text.empty()) name.refusal = "name is empty";
    return name;
}

}  // namespace triovang
