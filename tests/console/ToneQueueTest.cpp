/*
 * Checks a bounded tone queue between a thread that pushes and one that pulls. The rule behind the
 * expected counts is that nextTone does two things: it ends the tone handed out before and starts
 * the next one. A tone therefore stays pending while it sounds, and both a blocked push and
 * waitUntilEmpty are released by a later nextTone call.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "console/ToneQueue.h"

namespace triovang {
namespace {

using namespace std::chrono_literals;

// Long enough for a call that should return to have returned on any machine.
constexpr auto returnsWithin = 10s;
// Long enough to see that a blocked call stays blocked.
constexpr auto staysBlockedFor = 50ms;

bool stillBlocked(std::future<void>& call) {
    // The calls are started with std::launch::async; a deferred one would report neither timeout
    // nor ready.
    return call.wait_for(staysBlockedFor) == std::future_status::timeout;
}

bool returned(std::future<void>& call) {
    return call.wait_for(returnsWithin) == std::future_status::ready;
}

TEST(ToneQueueTest, PushWaitsOnlyWhileThirtyTwoTonesArePendingSoundingOneIncluded) {
    ToneQueue queue;
    auto fill = std::async(std::launch::async, [&] {
        for (int i = 0; i < toneQueueCapacity; ++i) queue.push({400.0 + i, 1});
    });
    ASSERT_TRUE(returned(fill));
    EXPECT_EQ(queue.pending(), 32);

    auto thirtyThird = std::async(std::launch::async, [&] { queue.push({999, 1}); });
    EXPECT_TRUE(stillBlocked(thirtyThird));
    ASSERT_TRUE(queue.nextTone());  // the oldest starts sounding: still pending
    EXPECT_TRUE(stillBlocked(thirtyThird));
    ASSERT_TRUE(queue.nextTone());  // the oldest has ended
    ASSERT_TRUE(returned(thirtyThird));
    EXPECT_EQ(queue.pending(), 32);
}

TEST(ToneQueueTest, HandsOutTonesInOrderAndEndsEachOnce) {
    ToneQueue queue;
    for (double f : {500.0, 800.0, 200.0}) queue.push({f, 2});
    EXPECT_EQ(queue.pending(), 3);

    struct Step {
        std::optional<double> frequency;
        int pendingAfter;
        bool waitingAfter;
    };
    // The first call ends nothing, so 3 stay pending; the second ends 500 and leaves 2. The fourth
    // has no tone to give but still ends 200, and the fifth changes nothing.
    for (Step step : {Step{500, 3, true}, Step{800, 2, true}, Step{200, 1, false},
                      Step{std::nullopt, 0, false}, Step{std::nullopt, 0, false}}) {
        auto tone = queue.nextTone();
        ASSERT_EQ(tone.has_value(), step.frequency.has_value());
        if (tone) {
            EXPECT_EQ(tone->frequency, *step.frequency);
        }
        EXPECT_EQ(queue.pending(), step.pendingAfter);
        EXPECT_EQ(queue.toneWaiting(), step.waitingAfter);
    }
}

TEST(ToneQueueTest, WaitUntilEmptyReturnsOnlyWhenTheSoundingToneHasEnded) {
    ToneQueue queue;
    queue.push({200, 1});
    ASSERT_TRUE(queue.nextTone());
    auto drained = std::async(std::launch::async, [&] { queue.waitUntilEmpty(); });
    EXPECT_TRUE(stillBlocked(drained));
    // Gives no tone, yet ends the sounding one, which is what lets the waiting call return.
    EXPECT_FALSE(queue.nextTone());
    EXPECT_TRUE(returned(drained));
}

// The program thread pushes while the audio thread pulls: every tone arrives once, in order.
TEST(ToneQueueTest, ProducerAndConsumerThreadsLoseAndDoubleNothing) {
    // Far more than the queue holds, so the pushing thread cannot finish before the consumer has
    // pulled.
    constexpr int count = 20000;
    ToneQueue queue;
    std::vector<double> received;
    std::thread consumer([&] {
        // Only the consumer touches received until join, so the vector needs no lock.
        while (static_cast<int>(received.size()) < count) {
            if (auto tone = queue.nextTone()) {
                received.push_back(tone->frequency);
            } else {
                std::this_thread::yield();
            }
        }
        // Without this call the last tone would stay pending, and waitUntilEmpty below would never
        // return.
        queue.nextTone();  // ends the last one
    });
    for (int i = 0; i < count; ++i) queue.push({37.0 + i, 0.5});
    queue.waitUntilEmpty();
    consumer.join();

    ASSERT_EQ(received.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) ASSERT_EQ(received[i], 37.0 + i) << i;
    EXPECT_EQ(queue.pending(), 0);
}

}  // namespace
}  // namespace triovang
