/*
 * Drawing calls change the screen model and set a flag, and showDrawn later hands the model to the
 * machine in one go. Key polls, clock reads, waits and tones call showDrawn first, so the player
 * sees the finished step before time passes. Keys move from the machine, or from the held-back
 * queue at the start of a recording, through takeReadyKeys into keys_, where pollKey takes them.
 * While a recorder exists, the machine's answers are passed to it in the order they were given.
 */
#include "console/Console.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "console/Clock.h"
#include "console/Keys.h"

namespace triovang {
namespace {

constexpr int argumentErrorCode = 5;

bool validPosition(int row, int column) {
    return row >= 1 && row <= screenRows && column >= 1 && column <= screenColumns;
}

}  // namespace

void Console::raiseArgumentError() const {
    if (argumentError_) argumentError_(argumentErrorCode);
}

// Sets the flag by hand because setColour marks nothing as drawn, and showDrawn would otherwise
// skip the first screen.
void Console::consoleInit() {
    machine_.open();
    setColour(7, 0);
    drawnUnshown_ = true;
    showDrawn();
}

void Console::changed() {
    idleRule_.activity();
    drawnUnshown_ = true;
    machine_.drew(screen_);
}

void Console::showDrawn() {
    if (!drawnUnshown_) return;
    drawnUnshown_ = false;
    machine_.show(screen_);
}

void Console::await(const Awaiting& what) {
    if (what == awaiting_) return;
    awaiting_ = what;
    machine_.awaitingChanged(awaiting_);
}

// Keys typed before the game still wait in the queue; a replay's machine can give them
// only at its key checks, so the record has them arrive at the game's first ones.
void Console::startRecording() {
    recorder_.emplace(random_.state(), machine_.clockSeconds());
    heldBack_ = std::move(keys_);
    // A moved-from deque has unspecified contents, so it is emptied explicitly.
    keys_.clear();
}

std::optional<MachineLog> Console::finishRecording() {
    if (!recorder_) return std::nullopt;
    std::optional<MachineLog> log;
    if (recorder_->faithful()) log = recorder_->finish();
    recorder_.reset();
    // One run of takeReadyKeys empties heldBack_, so keys remain here only if the recording saw no
    // poll. They were typed first and go back in front.
    keys_.insert(keys_.begin(), std::make_move_iterator(heldBack_.begin()),
                 std::make_move_iterator(heldBack_.end()));
    heldBack_.clear();
    return log;
}

// The recorder notes the clock of a key's arrival: a replay's sleep ends there.
bool Console::checkKey() {
    bool ready = !heldBack_.empty() || machine_.keyReady();
    // This clock read bypasses clockTick, so it is not logged as one of the program's reads and
    // leaves tickLastRead_ alone.
    if (recorder_) recorder_->keyChecked(ready, ready ? machine_.clockSeconds() : 0);
    return ready;
}

void Console::takeReadyKeys() {
    while (checkKey()) {
        std::string key;
        if (heldBack_.empty()) {
            key = machine_.takeKey();
        } else {
            key = std::move(heldBack_.front());
            heldBack_.pop_front();
        }
        if (recorder_) recorder_->keyTaken(key);
        // The key is taken and recorded even when the queue is full, so the machine's supply still
        // runs down and the loop can end.
        if (keys_.size() < keys::queueCapacity) keys_.push_back(std::move(key));
    }
}

// A poll that finds no key may sleep as the idle rule allows; a key ends the sleep.
bool Console::lookForKey() {
    showDrawn();
    machine_.takeIn();
    takeReadyKeys();
    if (keys_.empty()) {
        // With no key at tick 100, the first empty poll gets 0 ticks; a second in the same tick
        // gets 1, or 30 if nothing is due before tick 130.
        std::int64_t ticks = idleRule_.emptyPoll(clockTick());
        machine_.idle(ticks);
        if (recorder_) recorder_->idled(ticks);
        // Looks again so that a key which arrived during the sleep is returned by this same poll.
        takeReadyKeys();
        if (keys_.empty()) return false;
    }
    idleRule_.activity();
    return true;
}

// A machine's key that has no text is passed over.
std::string Console::pollKey() {
    // An empty result means no key to the caller, so a key without text must not be returned; the
    // loop looks for the next one instead.
    while (lookForKey()) {
        std::string key = std::move(keys_.front());
        keys_.pop_front();
        if (!key.empty()) return key;
    }
    return {};
}

bool Console::keyWaiting() {
    return lookForKey();
}

void Console::flushKeys() {
    showDrawn();
    bool dropped = machine_.dropTypedKeys();
    if (recorder_) recorder_->keysDropped(dropped);
    if (dropped) {
        keys_.clear();
        heldBack_.clear();
        return;
    }
    while (!pollKey().empty()) {
    }
}

std::int64_t Console::clockTick() {
    showDrawn();
    double seconds = machine_.clockSeconds();
    if (recorder_) recorder_->clockRead(seconds);
    tickLastRead_ = tickAt(seconds);
    return tickLastRead_;
}

void Console::spin(std::int64_t count) {
    showDrawn();
    machine_.busyWork(count);
}

void Console::setColour(int foreground, int background) {
    if (foreground < 0 || foreground > 31 || background < 0 || background > 7) {
        raiseArgumentError();
        return;
    }
    // Foreground 23 becomes colour 7 with the third argument true.
    screen_.setAttr(makeTextAttr(foreground % 16, background % 8, foreground >= 16));
}

void Console::clearScreen() {
    screen_.clear();
    changed();
}

void Console::locate(int row, int column) {
    if (!validPosition(row, column)) {
        raiseArgumentError();
        return;
    }
    screen_.moveCursor(row, column);
    changed();
}

void Console::locate(int row, int column, bool cursorVisible) {
    if (!validPosition(row, column)) {
        raiseArgumentError();
        return;
    }
    screen_.moveCursor(row, column);
    screen_.setCursorVisible(cursorVisible);
    changed();
}

void Console::printText(std::string_view text) {
    screen_.print(text);
    changed();
}

void Console::printNewLine() {
    screen_.newLine();
    changed();
}

// Only the '#' characters of the picture count. With "##", 7 gives " 7", 123 gives "%123" and -12
// gives "%-12", since the minus sign takes a place.
std::string formatNumber(std::string_view picture, double number) {
    auto width = static_cast<std::size_t>(std::count(picture.begin(), picture.end(), '#'));
    std::string digits = std::to_string(static_cast<long long>(std::nearbyint(number)));
    if (digits.size() > width) return "%" + digits;
    return std::string(width - digits.size(), ' ') + digits;
}

void Console::printFormatted(std::string_view picture, double number) {
    printText(formatNumber(picture, number));
}

int Console::readCellChar(int row, int column) const {
    if (!validPosition(row, column)) {
        raiseArgumentError();
        return 0;
    }
    return screen_.cell(row, column).ch;
}

void Console::waitSeconds(double seconds) {
    // The negated comparison also refuses NaN, which fails every ordering test.
    if (!(seconds >= 0) || !std::isfinite(seconds)) {
        raiseArgumentError();
        return;
    }
    showDrawn();
    // Half a second is 9.1 ticks and waits for 9; 0.02 s is 0.36 ticks, rounds to 0 and neither
    // waits nor is recorded.
    if (std::int64_t n = ticksToWait(seconds); n > 0) {
        machine_.waitTicks(n);
        if (recorder_) recorder_->waited(n);
    }
}

void Console::soundTone(double frequency, double ticks) {
    if (!(frequency >= 37) || !std::isfinite(frequency) || !(ticks >= 0) || !std::isfinite(ticks)) {
        raiseArgumentError();
        return;
    }
    showDrawn();
    machine_.speaker().play(Tone{frequency, ticks});
}

void Console::endProgram() {
    showDrawn();
    machine_.speaker().drain();
    throw ProgramEnded{};
}

float Console::timerSeconds() {
    return static_cast<float>(static_cast<double>(clockTick()) * secondsPerTick);
}

// A reading of 55 s gives tick 1002, as tick 1001 reads only about 54.98. A reading that is not
// finite leaves the idle rule as it was.
void Console::nothingDueBefore(double reading) {
    if (std::isfinite(reading)) idleRule_.expectNothingBefore(firstTickReading(reading));
}

std::string Console::spaces(int n) {
    return repeatChar(n, ' ');
}

std::string Console::repeatChar(int n, int code) {
    if (n < 0 || code < 0 || code > 255) {
        raiseArgumentError();
        return {};
    }
    return std::string(static_cast<std::size_t>(n), static_cast<char>(code));
}

}  // namespace triovang
