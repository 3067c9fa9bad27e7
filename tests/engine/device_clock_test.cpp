/*
 * Checks the calendar arithmetic of DateTime and the Clock that hands such values out, either from
 * the system's local time or from an override moved by hand. The DateTime tests compare values
 * against tables. The Clock tests take one Clock through setNow, advance and now in turn, so each
 * expectation there builds on the calls before it. Log lines gather outside the Clock, so the test
 * that counts them empties the log first.
 */
#include "engine/device/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "engine/core/Log.h"

namespace rb {
namespace {

// Fills in the fields without checking them, so it can also build the impossible dates that
// valid() and setNow() must refuse. Without a time it means midnight.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return {y, mo, d, h, mi, s}; }

TEST(DateTime, AddingSecondsAndDaysRollsOverMonthsAndYears) {
  struct Case {
    DateTime from;
    int64_t seconds;
    DateTime expect;
  };
  // In the last row 13:45:58 added to 10:30:05 makes 24:16:03, which is 00:16:03 on the next day.
  // The row before it adds 366 days across a span without a 29 February, so it lands one day past
  // the same date.
  const Case cases[] = {
      {at(2024, 1, 31, 23, 59, 59), 1, at(2024, 2, 1)},
      {at(2023, 12, 31, 23, 59, 59), 1, at(2024, 1, 1)},
      {at(2024, 2, 28, 12), 86400, at(2024, 2, 29, 12)},  // leap year
      {at(2023, 2, 28, 12), 86400, at(2023, 3, 1, 12)},
      {at(2100, 2, 28), 86400, at(2100, 3, 1)},  // century, not leap
      {at(2000, 2, 28), 86400, at(2000, 2, 29)},  // every 400 years, leap
      {at(2024, 3, 1), -1, at(2024, 2, 29, 23, 59, 59)},
      {at(2000, 1, 1), -1, at(1999, 12, 31, 23, 59, 59)},
      {at(1969, 12, 31, 23, 59, 59), 1, at(1970, 1, 1)},
      {at(2025, 6, 15, 10, 30), 366LL * 86400, at(2026, 6, 16, 10, 30)},
      {at(2025, 6, 15, 10, 30, 5), 3600 * 13 + 60 * 45 + 58, at(2025, 6, 16, 0, 16, 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.from.addSeconds(c.seconds), c.expect) << c.seconds;
    // The same row read backwards: the difference must give back the seconds added, negative ones
    // included.
    EXPECT_EQ(secondsBetween(c.from, c.expect), c.seconds);
  }
  EXPECT_EQ(at(2024, 1, 31, 8).addDays(30), at(2024, 3, 1, 8));
  EXPECT_EQ(at(2024, 3, 1, 8).addDays(-366), at(2023, 3, 1, 8));
  // The fields are counted as they stand, with no time zone applied, so the result is the same on
  // every machine.
  EXPECT_EQ(toEpochSeconds(at(1970, 1, 1)), 0);
  EXPECT_EQ(toEpochSeconds(at(2001, 9, 9, 1, 46, 40)), 1000000000);
}

TEST(DateTime, CalendarFacts) {
  EXPECT_EQ(at(1970, 1, 1).dayOfWeek(), 4);  // Thursday
  EXPECT_EQ(at(2000, 1, 1).dayOfWeek(), 6);  // Saturday
  EXPECT_EQ(at(2024, 1, 1).dayOfWeek(), 1);  // Monday
  EXPECT_EQ(at(2024, 2, 29).dayOfWeek(), 4);
  EXPECT_EQ(at(1969, 12, 28).dayOfWeek(), 0);  // Sunday, before 1970
  struct Month {
    int year, month, days;
  };
  // Months outside 1 to 12 have 0 days, which leaves no day that could be valid in them.
  for (const Month m : {Month{2023, 2, 28}, Month{2024, 2, 29}, Month{1900, 2, 28}, Month{2000, 2, 29},
                        Month{2024, 4, 30}, Month{2024, 12, 31}, Month{2024, 13, 0}, Month{2024, 0, 0}})
    EXPECT_EQ(daysInMonth(m.year, m.month), m.days) << m.year << "-" << m.month;

  EXPECT_TRUE(at(2024, 2, 29, 23, 59, 59).valid());
  for (const DateTime& bad : {at(2023, 2, 29), at(2024, 4, 31), at(2024, 0, 1), at(2024, 1, 0),
                              at(2024, 1, 1, 24), at(2024, 1, 1, 0, 60), at(2024, 1, 1, 0, 0, 60),
                              at(0, 1, 1), at(10000, 1, 1)})
    EXPECT_FALSE(bad.valid()) << formatDate(bad, "yyyy-MM-dd HH:mm:ss");

  // The larger unit decides: one minute and no seconds comes after 59 seconds.
  EXPECT_LT(at(2024, 1, 1, 0, 0, 59), at(2024, 1, 1, 0, 1, 0));
  EXPECT_LT(at(2023, 12, 31, 23), at(2024, 1, 1));
  EXPECT_GT(at(2024, 2, 1), at(2024, 1, 31, 23, 59, 59));
}

TEST(Clock, OverrideStartsWhereToldAndMovesOnlyByAdvance) {
  Clock clock;
  EXPECT_FALSE(clock.overridden());
  clock.advance(3600);  // the real clock ignores it
  EXPECT_FALSE(clock.overridden());

  ASSERT_TRUE(clock.setNow(at(2023, 12, 31, 23, 59, 58)));
  EXPECT_TRUE(clock.overridden());
  EXPECT_EQ(clock.now(), at(2023, 12, 31, 23, 59, 58));
  EXPECT_EQ(clock.now(), at(2023, 12, 31, 23, 59, 58)) << "time does not pass by itself";

  // 59 steps of 1/60 add up to about 0.983 s. Fractions are kept between calls, but now() shows
  // whole seconds.
  for (int i = 0; i < 59; ++i) clock.advance(1.0 / 60);
  EXPECT_EQ(clock.now(), at(2023, 12, 31, 23, 59, 58)) << "59 frames are less than a second";
  clock.advance(1.0 / 60);
  // Sixty steps may add up to slightly less than one second in floating point. The extra half
  // second brings the total to about 1.5, so the check doesn't hang on rounding.
  clock.advance(0.5);
  EXPECT_EQ(clock.now(), at(2023, 12, 31, 23, 59, 59));
  clock.advance(0.6);
  EXPECT_EQ(clock.now(), at(2024, 1, 1, 0, 0, 0));
  clock.advance(31 * 86400.0);
  EXPECT_EQ(clock.now(), at(2024, 2, 1));
  // About 0.1 s past midnight was left over, so going back 1.25 s gives 23:59:58.85. The fraction
  // is dropped downwards, to 58.
  clock.advance(-1.25);
  EXPECT_EQ(clock.now(), at(2024, 1, 31, 23, 59, 58));

  // Not a number, infinity and a value too large for a count of seconds are each ignored and leave
  // the time as it was.
  for (double bad : {std::nan(""), 1.0 / 0.0, 1e300}) clock.advance(bad);
  EXPECT_EQ(clock.now(), at(2024, 1, 31, 23, 59, 58));

  // A new start drops what was advanced before.
  ASSERT_TRUE(clock.setNow(at(2025, 3, 10, 9)));
  // 0.75 + 0.5 is 1.25 s and shows as one second. The 0.85 s left over from the old start would
  // have made it two.
  clock.advance(0.75);
  clock.advance(0.5);
  EXPECT_EQ(clock.now(), at(2025, 3, 10, 9, 0, 1));
}

TEST(Clock, InvalidStartIsRefusedAndTheRealClockReturns) {
  setLogEcho(false);
  takeLogLines();
  Clock clock;
  EXPECT_FALSE(clock.setNow(at(2023, 2, 29)));
  EXPECT_FALSE(clock.overridden());
  EXPECT_EQ(takeLogLines().size(), 1u);

  ASSERT_TRUE(clock.setNow(at(1999, 1, 1)));
  clock.useRealClock();
  EXPECT_FALSE(clock.overridden());
  const DateTime real = clock.now();
  EXPECT_TRUE(real.valid());
  EXPECT_GE(real.year, 2024);
}

TEST(Clock, RealClockIsTheLocalTime) {
  // The system time is read on both sides of the call, so a second that ticks over in between
  // can't fail the test.
  const std::time_t before = std::time(nullptr);
  const DateTime now = Clock::realNow();
  const std::time_t after = std::time(nullptr);
  std::tm a{}, b{};
  localtime_r(&before, &a);
  localtime_r(&after, &b);
  auto fromTm = [](const std::tm& t) {
    // std::tm counts years from 1900 and months from 0.
    return at(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  };
  EXPECT_GE(now, fromTm(a));
  EXPECT_LE(now, fromTm(b));
}

}  // namespace
}  // namespace rb
