// The machine the tests run the console on: a scripted key queue whose keys fall
// due at virtual times, a virtual clock that waits advance at once, and a record
// of every tone. An empty poll advances the clock a small step, or, where the
// idle rule lets the console sleep, straight to the end of that sleep or the
// next key. A program that still polls or waits long after the script's last
// key ends the test with ScriptRanOut instead of hanging.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/ClockedToneOutput.h"
#include "console/Machine.h"

namespace triovang {

struct ToneRecord {
    double frequency = 0;
    double ticks = 0;
    double startSeconds = 0;  // virtual time the tone starts sounding
};

// The program under test asked for a key or waited long after the script had run
// out: what asked, the virtual time, how many scripted keys were used, the screen.
class ScriptRanOut : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class VirtualMachine : public Machine {
  public:
    // Virtual time a program may go on polling or waiting after the script's last
    // key: longer than any screen runs on its own (a whole game left alone included).
    static constexpr double defaultScriptMargin = 300;

    explicit VirtualMachine(double startSeconds);
    VirtualMachine(const VirtualMachine&) = delete;
    VirtualMachine& operator=(const VirtualMachine&) = delete;

    // Test controls.
    void pushKey(const std::string& key, double delaySeconds = 0);  // due at now + delay
    void pushKeyAt(const std::string& key, double atSeconds);
    void typeText(std::string_view text, double delaySeconds = 0);  // one key per character
    void advance(double seconds);
    double now() const { return now_; }
    // How empty polls pass the time: as on the terminal (the default), as there but
    // without the program's word on what is due, or as in a loop that never sleeps.
    enum class IdlePolls { asTerminal, tickByTick, busy };
    void setIdlePolls(IdlePolls polls) { idlePolls_ = polls; }
    int pendingKeys() const { return static_cast<int>(keys_.size()); }
    // Names what runs on the console in a ScriptRanOut message, e.g. the screen under test.
    void setLabel(std::string label) { label_ = std::move(label); }
    void setScriptMargin(double seconds) { scriptMargin_ = seconds; }
    const std::vector<ToneRecord>& tones() const { return tones_; }
    int countTones(double frequency, double ticks) const;
    bool ended() const { return ended_; }
    int initCount() const { return initCount_; }
    // What the console told the machine the program waits for, in order.
    const std::vector<Awaiting>& awaited() const { return awaited_; }

    // Called before every look for a key (each pollKey and keyWaiting).
    std::function<void()> onPoll;
    // Called with every key the program takes, once it is taken.
    std::function<void(const std::string&)> onKeyTaken;
    // Called with the screen after every operation that changed the screen or the cursor.
    std::function<void(const ScreenModel&)> watch;

  protected:
    // The screen ScriptRanOut describes.
    void describeScreen(const ScreenModel& screen) { screen_ = &screen; }

  private:
    // The tone queue on the virtual clock: a wait for room moves the clock.
    class Speaker : public ClockedToneOutput {
      public:
        explicit Speaker(VirtualMachine& machine) : machine_(machine) {}
        void drain() override;

      protected:
        double now() override { return machine_.now_; }
        void sleepUntil(double seconds) override;
        void sound(Tone tone, double start) override;

      private:
        VirtualMachine& machine_;
    };

    void open() override { ++initCount_; }
    void takeIn() override;
    bool keyReady() override;
    std::string takeKey() override;
    double clockSeconds() override { return now_; }
    void idle(std::int64_t ticks) override;
    void waitTicks(std::int64_t n) override;
    void show(const ScreenModel&) override {}
    void drew(const ScreenModel& screen) override;
    void awaitingChanged(const Awaiting& what) override { awaited_.push_back(what); }
    ToneOutput& speaker() override { return speaker_; }
    void busyWork(std::int64_t count) override;

    struct ScriptedKey {
        std::string key;
        double due = 0;
    };
    double tickChange(std::int64_t n) const;
    // Throws ScriptRanOut once now is past the script's end by more than the margin.
    void checkScriptLeft(const char* what) const;

    double now_;
    // How far the clock moves on a poll that finds no key and may not sleep.
    static constexpr double pollStepSeconds = 0.001;
    IdlePolls idlePolls_ = IdlePolls::asTerminal;
    std::deque<ScriptedKey> keys_;
    std::vector<ToneRecord> tones_;
    std::vector<Awaiting> awaited_;
    Speaker speaker_{*this};
    bool ended_ = false;
    int initCount_ = 0;
    std::string label_;
    double scriptMargin_ = defaultScriptMargin;
    // When the script's last key was due or taken, or the test last moved the clock.
    double scriptEnd_;
    int keysScripted_ = 0;
    int keysTaken_ = 0;
    const ScreenModel* screen_ = nullptr;
};

}  // namespace triovang
