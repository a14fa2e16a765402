/*
 * Checks when a polling console loop may sleep, and how a wanted clock reading is turned back into
 * a tick. A table of step lists feeds one parameterized test, which plays each list in order on a
 * fresh IdleRule, since the answer to a poll depends on the steps before it. The remaining tests
 * compare firstTickReading with a search over float readings computed here, and check its results
 * at both ends of the day.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "console/Clock.h"
#include "console/IdleRule.h"

namespace triovang {
namespace {

// One step of a loop as the console sees it: an empty poll at a tick (with the loop's
// word on when the next thing is due, or -1), a key, a drawing, or the loop's word that
// it repeats a step in its next pass.
struct Step {
    enum Kind { emptyPoll, key, drawing, repeat } kind;
    std::int64_t tick = 0;
    // -1 stands for no word at all, because 0 is a tick like the others.
    std::int64_t dueTick = -1;
    // In ticks, and compared for emptyPoll steps only; the other kinds leave it 0.
    std::int64_t expectedSleep = 0;
};

struct RuleCase {
    std::string name;
    std::vector<Step> steps;
};

// The case's name, where ctest and gtest would otherwise print its bytes.
void PrintTo(const RuleCase& ruleCase, std::ostream* out) {
    *out << ruleCase.name;
}

class IdleRuleCases : public ::testing::TestWithParam<RuleCase> {};

TEST_P(IdleRuleCases, SleepsOnlyOnceALoopHasFinishedAPassInTheTick) {
    IdleRule rule;
    int number = 0;
    for (const Step& step : GetParam().steps) {
        // Counted from 1, so that a failure names the row of the case that broke.
        ++number;
        if (step.kind == Step::key || step.kind == Step::drawing) {
            rule.activity();
            continue;
        }
        if (step.kind == Step::repeat) {
            rule.dueAtOnce();
            continue;
        }
        // Must come just before the poll it belongs to: a due tick is used up by the next poll,
        // even one that answers 0.
        if (step.dueTick >= 0) rule.expectNothingBefore(step.dueTick);
        EXPECT_EQ(rule.emptyPoll(step.tick), step.expectedSleep) << "step " << number;
    }
}

// With a due tick the expected sleep is the distance to it: 16 - 10 = 6, and from ticksPerDay - 3
// to ticksPerDay it is 3. A due tick equal to the present one gives 1, not 0. Case names become
// part of the test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Loops, IdleRuleCases,
    ::testing::Values(RuleCase{"SecondEmptyPollInATickSleepsToTheNext",
                               {{Step::emptyPoll, 10, -1, 0}, {Step::emptyPoll, 10, -1, 1}}},
                      RuleCase{"APollInANewTickDoesNotSleep",
                               {{Step::emptyPoll, 10, -1, 0}, {Step::emptyPoll, 11, -1, 0}}},
                      RuleCase{"ThePassAfterAWakeUpIsFinishedFirst",
                               {{Step::emptyPoll, 10, -1, 0},
                                {Step::emptyPoll, 10, -1, 1},
                                {Step::emptyPoll, 11, -1, 0},
                                {Step::emptyPoll, 11, -1, 1}}},
                      RuleCase{"AKeyOrADrawingLetsTheNextPassFinish",
                               {{Step::emptyPoll, 10, -1, 0},
                                {Step::key},
                                {Step::emptyPoll, 10, -1, 0},
                                {Step::drawing},
                                {Step::emptyPoll, 10, -1, 0},
                                {Step::emptyPoll, 10, -1, 1}}},
                      RuleCase{"ADueTickLetsTheSleepRunUntilIt",
                               {{Step::emptyPoll, 10, -1, 0}, {Step::emptyPoll, 10, 16, 6}}},
                      RuleCase{"ADueTickThatHasComeSleepsOneTick",
                               {{Step::emptyPoll, 10, -1, 0}, {Step::emptyPoll, 10, 10, 1}}},
                      RuleCase{"TheDueTickCountsForOnePollOnly",
                               {{Step::emptyPoll, 10, 16, 0},
                                {Step::emptyPoll, 10, -1, 1},
                                {Step::emptyPoll, 11, -1, 0},
                                {Step::emptyPoll, 11, -1, 1}}},
                      RuleCase{"AStepToRepeatKeepsEachNextPollAwake",
                               {{Step::emptyPoll, 10, -1, 0},
                                {Step::repeat},
                                {Step::emptyPoll, 10, -1, 0},
                                {Step::repeat},
                                {Step::emptyPoll, 10, 16, 0},
                                {Step::emptyPoll, 10, -1, 0},
                                {Step::emptyPoll, 10, -1, 1}}},
                      RuleCase{"TheEndOfTheDayIsTheLatestWakeUp",
                               {{Step::emptyPoll, ticksPerDay - 3, -1, 0},
                                {Step::emptyPoll, ticksPerDay - 3, ticksPerDay, 3}}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

float readingOf(std::int64_t tick) {
    // Multiplied in double and rounded to float once, at the end. From 65536 seconds on,
    // neighbouring floats lie 1/128 second apart, so a reading may fall on either side of the
    // exact time.
    return static_cast<float>(static_cast<double>(tick) * secondsPerTick);
}

// Readings are floats, coarse late in the day: the tick found is never after the first
// tick whose reading reaches the wanted one, and at most one tick before it.
TEST(FirstTickReadingTest, IsNeverLateAndAtMostOneTickEarlyAllDay) {
    // The fixed seed gives the same ticks in every run, so a failure can be repeated.
    std::mt19937 random(5);
    std::vector<std::int64_t> ticks = {0, 1, 6, 786520, ticksPerDay - 2, ticksPerDay - 1};
    for (int i = 0; i < 2000; ++i)
        ticks.push_back(static_cast<std::int64_t>(random() % ticksPerDay));
    for (std::int64_t tick : ticks) {
        // A reading met exactly, one just past it that needs a later tick, and one half a tick
        // before. For tick 0 the last is negative, and the search below stays at 0.
        const double wanted[] = {readingOf(tick), readingOf(tick) + 1e-4,
                                 (static_cast<double>(tick) - 0.5) * secondsPerTick};
        for (double reading : wanted) {
            std::int64_t first = 0;
            // Readings grow with the tick, so the search can jump to two ticks before the expected
            // place and go on singly: for tick 100 it tries 0, 98, 99, 100. The bound ends it at
            // ticksPerDay when no tick of the day reaches the reading.
            while (first < ticksPerDay && readingOf(first) < reading)
                first += first < tick - 2 ? tick - 2 - first : 1;
            std::int64_t found = firstTickReading(reading);
            EXPECT_LE(found, first) << "tick " << tick << ", reading " << reading;
            EXPECT_GE(found, first - 1) << "tick " << tick << ", reading " << reading;
        }
    }
}

TEST(FirstTickReadingTest, ReadingsBeyondTheDayWakeAtMidnightAndPastOnesAtOnce) {
    EXPECT_EQ(firstTickReading(86400.2), ticksPerDay);
    EXPECT_EQ(firstTickReading(-3), 0);
}

}  // namespace
}  // namespace triovang
