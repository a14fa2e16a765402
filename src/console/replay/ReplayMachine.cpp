#include "console/replay/ReplayMachine.h"

#include <utility>

#include "console/Clock.h"
#include "console/Keys.h"

namespace triovang {
namespace {

// How far a sleep may run ahead of the real clock before a read corrects it: a sleep of
// the game lasts a few ticks (a star's pause), never this many.
constexpr std::int64_t sleepSlack = 64;

}  // namespace

ReplayMachine::ReplayMachine(const MachineLog& log, Machine* stage) : log_(log), stage_(stage) {}

void ReplayMachine::open() {
    if (stage_) stage_->open();
}

void ReplayMachine::takeIn() {
    if (stage_) watchStage();
}

void ReplayMachine::broken(ReplayFault fault, std::int64_t number) const {
    throw ReplayBroken{ReplayError{fault, number}};
}

void ReplayMachine::setTick(std::int64_t tick) {
    modelTick_ = tick;
    if (modelTick_ > longestLoggedGame) broken(ReplayFault::tooLong, 0);
}

const LogEntry* ReplayMachine::read(LogEntryKind kind) {
    if (next_ >= log_.entries.size()) {
        // The last entry is the key that ends the game: nothing is read after it.
        if (!keyHeld_) broken(ReplayFault::endsEarly, 0);
        ++reads_;
        return nullptr;
    }
    const LogEntry& entry = log_.entries[next_];
    auto number = static_cast<std::int64_t>(next_ + 1);
    if (floorTick_ > entry.tick || modelTick_ > entry.tick + sleepSlack) {
        broken(ReplayFault::clockBack, number);
    }
    if (entry.readsBefore != reads_) {
        ++reads_;
        return nullptr;
    }
    if (entry.kind != kind || (kind == LogEntryKind::key && keyHeld_)) {
        broken(ReplayFault::wrongRead, number);
    }
    ++next_;
    reads_ = 0;
    setTick(entry.tick);
    floorTick_ = entry.tick;
    return &entry;
}

bool ReplayMachine::keyReady() {
    if (const LogEntry* entry = read(LogEntryKind::key)) {
        keyHeld_ = true;
        heldKey_ = entry->key;
        heldEntry_ = next_;
    }
    keepPace();
    return keyHeld_;
}

std::string ReplayMachine::takeKey() {
    keyHeld_ = false;
    return std::exchange(heldKey_, {});
}

bool ReplayMachine::dropTypedKeys() {
    if (!log_.machineDropsKeys) return false;
    keyHeld_ = false;
    heldKey_.clear();
    return true;
}

double ReplayMachine::clockSeconds() {
    read(LogEntryKind::clock);
    keepPace();
    std::int64_t dayTick = (log_.startTick + modelTick_) % ticksPerDay;
    return (static_cast<double>(dayTick) + 0.5) / ticksPerSecond;
}

void ReplayMachine::idle(std::int64_t ticks) {
    if (ticks > 0) setTick(modelTick_ + ticks);
}

// A pause of n tick changes brings the clock at least n ticks further.
void ReplayMachine::waitTicks(std::int64_t n) {
    setTick(modelTick_ + n);
    floorTick_ += n;
}

void ReplayMachine::show(const ScreenModel& screen) {
    if (stage_) stage_->show(screen);
}

void ReplayMachine::drew(const ScreenModel& screen) {
    if (stage_) stage_->drew(screen);
}

ToneOutput& ReplayMachine::speaker() {
    return stage_ ? stage_->speaker() : silence_;
}

void ReplayMachine::checkFinished() const {
    if (next_ < log_.entries.size()) {
        broken(ReplayFault::entriesLeft, static_cast<std::int64_t>(log_.entries.size() - next_));
    }
    if (keyHeld_) broken(ReplayFault::keyNotTaken, static_cast<std::int64_t>(heldEntry_));
}

// Keys typed on the stage are the viewer's: Esc stops, the rest is thrown away.
void ReplayMachine::watchStage() {
    stage_->takeIn();
    while (stage_->keyReady()) {
        if (stage_->takeKey() == keys::escape) throw ReplayStopped{};
    }
}

// The stage's clock counts from the first read on; it stands still while the stage does.
void ReplayMachine::keepPace() {
    if (!stage_) return;
    auto stageTick = [this] {
        std::int64_t now = tickAt(stage_->clockSeconds());
        stageTicks_ += ((now - stageLastTick_) % ticksPerDay + ticksPerDay) % ticksPerDay;
        stageLastTick_ = now;
    };
    if (!paced_) {
        paced_ = true;
        stageLastTick_ = tickAt(stage_->clockSeconds());
        stageTicks_ = modelTick_;
        return;
    }
    stageTick();
    while (stageTicks_ < modelTick_) {
        stage_->idle(modelTick_ - stageTicks_);
        watchStage();
        stageTick();
    }
}

}  // namespace triovang
