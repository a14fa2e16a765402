// The console the tests drive: the shared screen model, a scripted key queue
// whose keys fall due at virtual times, a virtual clock that waits advance at
// once, and a record of every tone. An empty poll advances the clock a small
// step, or, where the idle rule lets the terminal sleep, straight to the end of
// that sleep or the next key. A program that still polls or waits long after
// the script's last key ends the test with ScriptRanOut instead of hanging.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/Console.h"
#include "console/ToneOutput.h"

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

class VirtualConsole : public Console {
  public:
    // Virtual time a program may go on polling or waiting after the script's last
    // key: longer than any screen runs on its own (a whole game left alone included).
    static constexpr double defaultScriptMargin = 300;

    // Starts at noon unless told otherwise, so no test meets midnight by accident.
    explicit VirtualConsole(double startSeconds = 12 * 3600.0);

    void consoleInit() override;
    std::string pollKey() override;
    bool keyWaiting() override;
    void spin(std::int64_t count) override;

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

  protected:
    std::int64_t clockTick() override;
    void waitTicks(std::int64_t n) override;
    void queueTone(double frequency, double ticks) override;
    void drainTones() override;

  private:
    struct ScriptedKey {
        std::string key;
        double due = 0;
    };
    bool dueKeyWaiting() const;
    // True when a key is due, after as much idle time as an empty poll is allowed.
    bool pollForKey();
    double tickChange(std::int64_t n) const;
    // Throws ScriptRanOut once now is past the script's end by more than the margin.
    void checkScriptLeft(const char* what) const;

    double now_;
    // How far the clock moves on a poll that finds no key and may not sleep.
    static constexpr double pollStepSeconds = 0.001;
    IdlePolls idlePolls_ = IdlePolls::asTerminal;
    std::deque<ScriptedKey> keys_;
    std::vector<ToneRecord> tones_;
    ToneSchedule schedule_;
    bool ended_ = false;
    int initCount_ = 0;
    std::string label_;
    double scriptMargin_ = defaultScriptMargin;
    // When the script's last key was due or taken, or the test last moved the clock.
    double scriptEnd_;
    int keysScripted_ = 0;
    int keysTaken_ = 0;
};

}  // namespace triovang
