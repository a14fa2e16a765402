#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "console/Keys.h"
#include "console/terminal/TerminalInput.h"
#include "console/terminal/WallClock.h"

namespace triovang {
namespace {

// The terminal's side of the input as a pipe the test writes key bytes into.
class TerminalInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Opened without O_NONBLOCK, so readAvailable has to return by itself when nothing is
        // waiting, as several tests demand.
        ASSERT_EQ(pipe2(keyboard_, O_CLOEXEC), 0);
        // Non-blocking, so that reading the emptied pipe in the wake-up test returns -1 rather
        // than hanging.
        ASSERT_EQ(pipe2(wake_, O_CLOEXEC | O_NONBLOCK), 0);
        input_.emplace(keyboard_[0]);
    }
    void TearDown() override {
        input_.reset();
        // -1 marks an end that was never opened or that unplug closed; closing a number twice
        // could hit a descriptor opened since.
        for (int fd : {keyboard_[0], keyboard_[1], wake_[0], wake_[1]}) {
            if (fd >= 0) close(fd);
        }
    }
    void type(std::string_view bytes) {
        ASSERT_EQ(write(keyboard_[1], bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    // With the only write end closed, the reader gets end of file once the bytes already written
    // are used up.
    void unplug() {
        close(keyboard_[1]);
        keyboard_[1] = -1;
    }
    std::vector<std::string> takeAll() {
        std::vector<std::string> keys;
        while (input_->hasKey()) keys.push_back(input_->takeKey());
        return keys;
    }

    int keyboard_[2] = {-1, -1};
    int wake_[2] = {-1, -1};
    std::optional<TerminalInput> input_;
};

TEST_F(TerminalInputTest, KeysComeOutDecodedAndInOrder) {
    // ESC [ A is the up arrow, and é, sent as UTF-8 c3 a9, comes out as its code page 437 byte
    // 0x82.
    type("a\x1b[Ab\xc3\xa9\r");
    input_->readAvailable(steadySeconds());
    EXPECT_EQ(takeAll(), (std::vector<std::string>{"a", keys::up, "b", "\x82", keys::enter}));
    input_->readAvailable(steadySeconds());
    EXPECT_FALSE(input_->hasKey());
}

// The console's queue decides how many keys wait; the terminal hands over all it read.
TEST_F(TerminalInputTest, EveryKeyReadComesOutInOrder) {
    std::string typed;
    for (int i = 0; i < 100; ++i) typed += static_cast<char>('A' + i % 26);
    type(typed);
    input_->readAvailable(steadySeconds());
    auto keys = takeAll();
    ASSERT_EQ(keys.size(), typed.size());
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(keys[i], typed.substr(i, 1)) << i;
}

TEST_F(TerminalInputTest, LoneEscBecomesTheEscKeyOnlyAfterTheTimeout) {
    double now = steadySeconds();
    type("\x1b");
    input_->readAvailable(now);
    EXPECT_FALSE(input_->hasKey());
    // No new bytes have come: only the later time turns the held Esc into a key.
    input_->readAvailable(now + KeyDecoder::escapeTimeoutSeconds + 0.001);
    EXPECT_EQ(takeAll(), std::vector<std::string>{keys::escape});
}

// What was typed while the keys are dropped never reaches the queue, not even the end
// of a sequence begun then; keys queued before stay, and keys typed afterwards come.
TEST_F(TerminalInputTest, DroppedBytesMakeNoKeysAndLeaveTheQueueAsItWas) {
    double now = steadySeconds();
    type("a");
    input_->readAvailable(now);
    type("\x1b\x1b[B");
    input_->dropAvailable(now);
    type("[A");
    input_->dropAvailable(now);
    type("\x1b");
    input_->dropAvailable(now);
    // Joined to the dropped Esc, [B would be a down arrow; three plain keys show that the Esc was
    // forgotten.
    type("[Bz");
    input_->readAvailable(now);
    EXPECT_EQ(takeAll(), (std::vector<std::string>{"a", "[", "B", "z"}));
    type("\x1b[A");
    input_->readAvailable(now);
    EXPECT_EQ(takeAll(), std::vector<std::string>{keys::up});
}

// A lone Esc or an unfinished sequence must not come out as a key after the discard either.
TEST_F(TerminalInputTest, DiscardDropsQueuedKeysWaitingBytesAndWhatTheDecoderHolds) {
    for (std::string_view held : {"\x1b", "\x1b[", "\x1b[1;5"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(held)));
        double now = steadySeconds();
        type("a\x1b[A");
        input_->readAvailable(now);
        ASSERT_TRUE(input_->hasKey());
        type("b");
        type(held);
        input_->discardTyped(now);
        EXPECT_FALSE(input_->hasKey());
        // Past the timeout, an Esc still held would come out here.
        input_->readAvailable(now + KeyDecoder::escapeTimeoutSeconds + 0.001);
        EXPECT_EQ(takeAll(), std::vector<std::string>{});
        type("x");
        input_->readAvailable(now + 1);
        EXPECT_EQ(takeAll(), std::vector<std::string>{"x"});
    }
}

TEST_F(TerminalInputTest, SleepEndsWhenAKeyByteIsWaiting) {
    type("x");
    double deadline = steadySeconds() + 30;
    input_->sleepUntil(deadline, wake_[0]);
    EXPECT_LT(steadySeconds(), deadline);
}

// A key typed just after a sleep ended with nothing to read is not lost or held: it is read
// at once, or the next sleep ends at once and it is read then.
TEST_F(TerminalInputTest, AKeyTypedJustAfterAnEmptySleepIsTakenByTheNextSleep) {
    input_->sleepUntil(steadySeconds() + 0.001, wake_[0]);
    type("q");
    input_->readAvailable(steadySeconds());
    if (!input_->hasKey()) {
        double deadline = steadySeconds() + 30;
        input_->sleepUntil(deadline, wake_[0]);
        EXPECT_LT(steadySeconds(), deadline);
        input_->readAvailable(steadySeconds());
    }
    EXPECT_EQ(takeAll(), (std::vector<std::string>{"q"}));
}

// Keys are dropped even right after a sleep that ended with nothing to read.
TEST_F(TerminalInputTest, DiscardRightAfterAnEmptySleepDropsWhatWasTyped) {
    input_->sleepUntil(steadySeconds() + 0.001, wake_[0]);
    type("zz");
    input_->discardTyped(steadySeconds());
    input_->readAvailable(steadySeconds() + 1);
    EXPECT_FALSE(input_->hasKey());
}

TEST_F(TerminalInputTest, SleepEndsWhenTheWakeUpDescriptorIsWrittenAndEmptiesIt) {
    ASSERT_EQ(write(wake_[1], "s", 1), 1);
    double deadline = steadySeconds() + 30;
    input_->sleepUntil(deadline, wake_[0]);
    EXPECT_LT(steadySeconds(), deadline);
    char byte = 0;
    EXPECT_EQ(read(wake_[0], &byte, 1), -1) << "the wake-up byte was left behind";
}

TEST_F(TerminalInputTest, UnfinishedEscSequenceShortensTheSleepToItsTimeout) {
    type("\x1b");
    input_->readAvailable(steadySeconds());
    double deadline = steadySeconds() + 30;
    input_->sleepUntil(deadline, wake_[0]);
    EXPECT_LT(steadySeconds(), deadline);
    // Uses the real time, so the sleep must not end before the timeout either, or no key would
    // come out.
    input_->readAvailable(steadySeconds());
    EXPECT_EQ(takeAll(), std::vector<std::string>{keys::escape});
}

TEST_F(TerminalInputTest, EndOfInputMarksTheTerminalGone) {
    type("q");
    // The q written before the end of input must still arrive, in the same call that finds the
    // end.
    unplug();
    input_->readAvailable(steadySeconds());
    EXPECT_EQ(takeAll(), std::vector<std::string>{"q"});
    EXPECT_TRUE(input_->closed());
    // A closed input no longer wakes the sleep, which now lasts until its deadline.
    double deadline = steadySeconds() + 0.01;
    input_->sleepUntil(deadline, wake_[0]);
    EXPECT_GE(steadySeconds(), deadline);
}

}  // namespace
}  // namespace triovang
