/*
 * Runs one loop per field: read a key, act on it, redraw if the text changed and put the cursor
 * back, until a key sets done. The edits go straight into the caller's string, so Esc does not
 * bring the old text back; a caller that wants to cancel must look at exitKey and keep its own
 * copy. Between keys the text is padded to fieldLength, which lets the helpers index each position
 * of the field without a check.
 */
#include "textentry/FieldEditor.h"

#include "console/Console.h"

namespace triovang {
namespace {

constexpr char blank = ' ';

// The state of one call; nothing of it survives the call.
struct FieldEdit {
    Console& console;
    int row;
    int column;
    int fieldLength;
    std::string& text;
    // Counted from 1 and kept within 1..fieldLength, so a field needs a length of at least 1.
    int position = 1;
    bool insertMode = false;
    bool firstKey = true;
    bool changed = false;
    bool done = false;
};

void fillUp(FieldEdit& edit) {
    if (static_cast<int>(edit.text.size()) < edit.fieldLength) {
        edit.text.resize(static_cast<std::size_t>(edit.fieldLength), blank);
    }
}

// The whole field is rewritten, so a character removed at the end is wiped.
void drawField(FieldEdit& edit) {
    fillUp(edit);
    edit.console.locate(edit.row, edit.column, false);
    edit.console.printText(edit.text);
}

void placeCursor(FieldEdit& edit) {
    edit.console.locate(edit.row, edit.column + edit.position - 1, true);
}

char charAt(const FieldEdit& edit, int position) {
    return edit.text[static_cast<std::size_t>(position - 1)];
}

// Behind the last non-blank character, or on it when it fills the last place.
void moveToEnd(FieldEdit& edit) {
    int position = edit.fieldLength;
    while (position > 0 && charAt(edit, position) == blank) --position;
    // In a field of 5, "ab" stops the search at 2 and puts the cursor on 3. A blank field stops it
    // at 0 and gives 1.
    if (position < edit.fieldLength) ++position;
    edit.position = position;
}

void deleteAt(FieldEdit& edit, int position) {
    edit.text.erase(static_cast<std::size_t>(position - 1), 1);
}

void typeCharacter(FieldEdit& edit, KeyCode key) {
    const char typed = static_cast<char>(static_cast<unsigned char>(key));
    const auto at = static_cast<std::size_t>(edit.position - 1);
    // A character typed as the very first key replaces the old text. If the first key is another
    // one, such as an arrow, the text stays and can be edited.
    if (edit.firstKey) edit.text.assign(static_cast<std::size_t>(edit.fieldLength), blank);
    if (edit.insertMode) {
        edit.text.insert(at, 1, typed);
        // The insertion made the text one too long, so its last character drops off: x at position
        // 2 of "abcde" gives "axbcd".
        edit.text.resize(static_cast<std::size_t>(edit.fieldLength));
    } else {
        edit.text[at] = typed;
    }
    if (edit.position < edit.fieldLength) ++edit.position;
}

bool exitKeyEnabled(KeyCode key, std::int16_t exitMask) {
    // Extended keys are negated scan codes, so F1 is the highest of this range and F10 the lowest.
    // The difference f1 - key counts up from 0: F3 gives 2, which tests mask bit 2, value 4.
    if (key <= keyCodes::f1 && key >= keyCodes::f10) {
        return (exitMask & (1 << (keyCodes::f1 - key))) != 0;
    }
    switch (key) {
        case keyCodes::up:
        case keyCodes::down:
            return (exitMask & exitMaskBits::upDown) != 0;
        case keyCodes::pageUp:
        case keyCodes::pageDown:
            return (exitMask & exitMaskBits::pageUpDown) != 0;
        case keyCodes::tab:
        case keyCodes::shiftTab:
            return (exitMask & exitMaskBits::tabs) != 0;
        default:
            return false;
    }
}

void actOnKey(FieldEdit& edit, KeyCode key, std::int16_t exitMask) {
    switch (key) {
        case keyCodes::enter:
        case keyCodes::escape:
            edit.done = true;
            return;
        case keyCodes::insert:
            edit.insertMode = !edit.insertMode;
            return;
        case keyCodes::home:
            edit.position = 1;
            return;
        case keyCodes::end:
            moveToEnd(edit);
            return;
        case keyCodes::ctrlY:
            // One blank is enough, since setting changed makes drawField pad the rest.
            edit.text.assign(1, blank);
            edit.position = 1;
            edit.changed = true;
            return;
        case keyCodes::del:
            deleteAt(edit, edit.position);
            edit.changed = true;
            return;
        case keyCodes::backspace:
            if (edit.position > 1) {
                deleteAt(edit, edit.position - 1);
                --edit.position;
                edit.changed = true;
            }
            return;
        case keyCodes::left:
            if (edit.position > 1) --edit.position;
            return;
        case keyCodes::right:
            if (edit.position < edit.fieldLength) ++edit.position;
            return;
        default:
            break;
    }
    // Extended keys are negative and control codes lie below 32, so neither is typed; they go on
    // to the exit mask.
    if (key >= keyCodes::firstTyped && key <= keyCodes::lastTyped) {
        typeCharacter(edit, key);
        edit.changed = true;
        return;
    }
    // A key the mask does not enable leaves done false, and the field simply waits for the next
    // one.
    edit.done = exitKeyEnabled(key, exitMask);
}

}  // namespace

KeyCode readKeyCode(Console& console) {
    std::string key;
    while (key.empty()) {
        while (!console.keyWaiting()) {
        }
        key = console.pollKey();
    }
    if (key.size() == 1) return static_cast<unsigned char>(key[0]);
    // An extended key comes as a zero and its scan code, so zero and K (75) give -75. Going
    // through unsigned char keeps a code above 127 from turning negative before the minus.
    return static_cast<KeyCode>(-static_cast<unsigned char>(key[1]));
}

void editField(Console& console, std::int16_t row, std::int16_t column, std::int16_t fieldLength,
               std::string& text, KeyCode& exitKey, std::int16_t exitMask) {
    FieldEdit edit{console, row, column, fieldLength, text};
    // Only a text that fits is edited; a longer one loses its end.
    if (static_cast<int>(text.size()) > edit.fieldLength)
        text.resize(static_cast<std::size_t>(edit.fieldLength));
    edit.insertMode = false;
    fillUp(edit);
    edit.position = 1;
    drawField(edit);
    placeCursor(edit);
    edit.firstKey = true;
    KeyCode key = 0;
    do {
        edit.changed = false;
        edit.done = false;
        key = readKeyCode(console);
        actOnKey(edit, key, exitMask);
        edit.firstKey = false;
        if (edit.changed) drawField(edit);
        placeCursor(edit);
    } while (!edit.done);
    fillUp(edit);
    exitKey = key;
}

}  // namespace triovang
