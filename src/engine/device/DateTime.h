#pragma once
// A local calendar date and time, as the player's device shows it. No time zone: the
// arithmetic is plain calendar arithmetic (proleptic Gregorian, days of 86400 seconds).
#include <compare>
#include <cstdint>

namespace rb {

struct DateTime {
  int year = 2000;
  int month = 1;   // 1..12
  int day = 1;     // 1..daysInMonth
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59

  auto operator<=>(const DateTime&) const = default;  // field order is time order

  bool valid() const;           // years 1..9999, every field in range
  int dayOfWeek() const;        // 0 = Sunday .. 6 = Saturday
  DateTime addSeconds(int64_t seconds) const;
  DateTime addDays(int64_t days) const;
};

bool isLeapYear(int year);
int daysInMonth(int year, int month);  // 0 for a month outside 1..12
// Seconds since 1970-01-01 00:00:00 on the same calendar (negative before it).
int64_t toEpochSeconds(const DateTime& t);
DateTime fromEpochSeconds(int64_t seconds);
// b - a in seconds.
int64_t secondsBetween(const DateTime& a, const DateTime& b);

}  // namespace rb
