#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "console/Clock.h"
#include "console/terminal/WallClock.h"

namespace triovang {
namespace {

// Sleeping for secondsToNextTick lands in the very next tick, never the same one or one
// beyond, including just before a boundary and across midnight.
TEST(TerminalClock, SleepToTheNextTickLandsInTheNextTick) {
    const double day = 86400.0;
    for (double at : {0.0, 1e-9, 0.0549, 0.05492549321979919, 12 * 3600.0, 12 * 3600.0 + 0.0274,
                      day - 0.06, day - 0.054, day - 1e-6}) {
        double later = at + secondsToNextTick(at);
        EXPECT_EQ(tickAt(later), (tickAt(at) + 1) % ticksPerDay) << at;
        EXPECT_LE(secondsToNextTick(at), secondsPerTick + 0.001) << at;
    }
}

TEST(TerminalClock, TimeOfDayLiesWithinTheDay) {
    double seconds = TimeOfDay().secondsSinceMidnight();
    EXPECT_GE(seconds, 0.0);
    EXPECT_LT(seconds, 86401.0);
}

// A zone given as a POSIX rule, so no zone database is needed; the old zone comes back.
class ZoneForTest {
  public:
    explicit ZoneForTest(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneForTest() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ZoneForTest(const ZoneForTest&) = delete;
    ZoneForTest& operator=(const ZoneForTest&) = delete;

  private:
    std::optional<std::string> old_;
};

double fromLocaltime(timespec at) {
    tm local{};
    localtime_r(&at.tv_sec, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + at.tv_nsec * 1e-9;
}

// One reader carried forward through the clock changes of a year and a midnight reads
// what localtime gives at each moment: a time of day kept from before a change is not used
// after it.
TEST(TerminalClock, TimeOfDayFollowsTheZonesChanges) {
    ZoneForTest zone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Stretch {
        const char* what;
        std::time_t around;
    };
    const Stretch stretches[] = {
        {"summer time begins (01:00 UTC, 29 March 2026)", 1774746000},
        {"summer time ends (01:00 UTC, 25 October 2026)", 1792890000},
        {"local midnight (23:00 UTC, 31 December 2026)", 1798758000},
    };
    for (const Stretch& stretch : stretches) {
        TimeOfDay reader;
        for (std::time_t at = stretch.around - 125; at <= stretch.around + 125; at += 7) {
            for (long nanoseconds : {0L, 250000000L, 999999999L}) {
                timespec now{at, nanoseconds};
                EXPECT_DOUBLE_EQ(reader.secondsSinceMidnightAt(now), fromLocaltime(now))
                    << stretch.what << ", " << at - stretch.around << " s from it";
            }
        }
    }
}

// A zone whose offset from UTC has seconds in it: its midnight (23:40:28 UTC, 31 December
// 2026) falls inside one of UTC's minutes.
TEST(TerminalClock, TimeOfDayInAZoneOffByAFewSeconds) {
    ZoneForTest zone("ODD-0:19:32");
    TimeOfDay reader;
    const std::time_t midnight = 1798760428;
    for (std::time_t at = midnight - 90; at <= midnight + 90; at += 3) {
        timespec now{at, 500000000L};
        EXPECT_DOUBLE_EQ(reader.secondsSinceMidnightAt(now), fromLocaltime(now)) << at;
    }
}

}  // namespace
}  // namespace triovang
