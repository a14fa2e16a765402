// Drives the field editor with any key sequence: the cursor must stay in the
// field after every key and the text must come back exactly fieldLength long.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/Keys.h"
#include "support/VirtualConsole.h"
#include "textentry/FieldEditor.h"

namespace {

constexpr int fieldRow = 14;
constexpr int fieldColumn = 31;

class FieldWatch : public triovang::VirtualConsole {
  public:
    int fieldLength = 1;

    FieldWatch() {
        watch = [this](const triovang::ScreenModel& s) {
            if (!s.cursorVisible()) return;
            if (s.cursorRow() != fieldRow || s.cursorColumn() < fieldColumn ||
                s.cursorColumn() >= fieldColumn + fieldLength) {
                std::abort();
            }
        };
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    FieldWatch console;
    console.fieldLength = 1 + data[0] % 40;
    auto exitMask = static_cast<std::int16_t>(data[1] | (data[2] << 8));
    std::string text(static_cast<std::size_t>(data[0] % 50), 'A');
    // The keys come as a person types them, one every 20 ms, so the key queue keeps them all.
    constexpr double keyInterval = 0.02;
    double delay = 0;
    for (std::size_t i = 3; i < size; ++i, delay += keyInterval) {
        // 0xF0 and above announce an extended key whose scan code follows.
        if (data[i] >= 0xF0 && i + 1 < size) {
            console.pushKey(triovang::keys::extended(data[++i]), delay);
        } else if (data[i] != 0) {
            console.pushKey(std::string(1, static_cast<char>(data[i])), delay);
        }
    }
    console.pushKey(triovang::keys::enter, delay);
    triovang::KeyCode exitKey = 0;
    // Extra exit keys may end the editing early; call again until the last key, Enter, is taken.
    do {
        triovang::editField(console, fieldRow, fieldColumn,
                            static_cast<std::int16_t>(console.fieldLength), text, exitKey,
                            exitMask);
        if (text.size() != static_cast<std::size_t>(console.fieldLength)) std::abort();
    } while (console.pendingKeys() > 0);
    return 0;
}
