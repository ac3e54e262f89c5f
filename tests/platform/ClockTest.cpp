// The clock seam's libc-shaped calls on both clocks: what the shell reads of the time, in seconds,
// microseconds and calendar days, and what its sleeps do to the virtual clock.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/Clock.h"

namespace platform {
namespace {

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { ClockUse(ClockKind::Real); }
};

// Microseconds since the epoch of std::chrono's system clock: the reference for the real clock.
std::int64_t SystemNowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The virtual clock's reading in each shape, at several points: the split into seconds and
// microseconds is checked against numbers worked out by hand.
TEST_F(ClockTest, TheVirtualClockReadsTheSameInEveryShape) {
    const struct {
        std::int64_t us;
        long sec;
        long usec;
    } cases[] = {
        {0, 0, 0},
        {999'999, 0, 999'999},
        {1'000'000, 1, 0},
        {1'797'033'600'000'001, 1'797'033'600, 1},
        {1'000'000'000'123'456, 1'000'000'000, 123'456},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.us);
        ClockUse(ClockKind::Virtual, c.us);
        EXPECT_EQ(ClockNowUs(), c.us);
        timeval tv{-7, -7};
        EXPECT_EQ(ClockGetTimeOfDay(&tv), 0);
        EXPECT_EQ(tv.tv_sec, c.sec);
        EXPECT_EQ(tv.tv_usec, c.usec);
        std::time_t out = -7;
        EXPECT_EQ(ClockTime(&out), c.sec);
        EXPECT_EQ(out, c.sec);
        EXPECT_EQ(ClockTime(nullptr), c.sec);
    }
    EXPECT_EQ(ClockGetTimeOfDay(nullptr), -1) << "no place to put the time";
}

// The real clock agrees with the system's to within a second, in each shape.
TEST_F(ClockTest, TheRealClockIsTheSystemsTime) {
    ClockUse(ClockKind::Real);
    const std::int64_t before = SystemNowUs();
    const std::int64_t now = ClockNowUs();
    timeval tv{};
    ASSERT_EQ(ClockGetTimeOfDay(&tv), 0);
    const std::time_t seconds = ClockTime(nullptr);
    const std::int64_t after = SystemNowUs();
    EXPECT_GE(now, before - 1'000'000);
    EXPECT_LE(now, after + 1'000'000);
    const std::int64_t tvUs = static_cast<std::int64_t>(tv.tv_sec) * 1'000'000 + tv.tv_usec;
    EXPECT_GE(tvUs, before - 1'000'000);
    EXPECT_LE(tvUs, after + 1'000'000);
    EXPECT_GE(tv.tv_usec, 0);
    EXPECT_LT(tv.tv_usec, 1'000'000);
    EXPECT_GE(seconds, before / 1'000'000 - 1);
    EXPECT_LE(seconds, after / 1'000'000 + 1);
}

// Sleeps move the virtual clock by what they ask, one microsecond included; a sleep of nothing or
// of less than nothing leaves it, and gives no turn.
TEST_F(ClockTest, SleepsMoveTheVirtualClockByWhatTheyAsk) {
    ClockUse(ClockKind::Virtual, 5'000'000);
    CClockTurn own;
    ClockSleepUs(0);
    ClockSleepUs(-3);
    EXPECT_EQ(ClockNowUs(), 5'000'000);
    EXPECT_FALSE(own.Await(0)) << "no move was made";
    ClockSleepUs(1);
    EXPECT_EQ(ClockNowUs(), 5'000'001);
    EXPECT_EQ(ClockUsleep(2'500'000), 0);
    EXPECT_EQ(ClockNowUs(), 7'500'001);
    EXPECT_TRUE(own.Await(0));
    ClockAdvanceUs(-1);
    EXPECT_EQ(ClockNowUs(), 7'500'000) << "the clock may be moved back on purpose";
}

// The calendar day of the virtual clock in a fixed zone, at the edges of a day, a month and a
// year (days worked out by hand).
TEST_F(ClockTest, TheLocalDateIsTheCalendarDayOfTheClock) {
    const char* oldTz = std::getenv("TZ");
    const std::optional<std::string> saved = oldTz ? std::optional<std::string>(oldTz) : std::nullopt;
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    const struct {
        std::int64_t seconds;
        int year, month, day;
    } cases[] = {
        {0, 1970, 1, 1},
        {86'399, 1970, 1, 1},
        {86'400, 1970, 1, 2},
        {951'782'400, 2000, 2, 29},
        {1'798'761'599, 2026, 12, 31},
        {1'798'761'600, 2027, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        ClockUse(ClockKind::Virtual, c.seconds * 1'000'000 + 999'999);
        int year = -1, month = -1, day = -1;
        ClockLocalDate(year, month, day);
        EXPECT_EQ(year, c.year);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
    }
    if (saved)
        ::setenv("TZ", saved->c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
}  // namespace platform
