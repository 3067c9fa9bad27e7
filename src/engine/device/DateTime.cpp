/*
 * Converts between calendar fields and a signed count of seconds since 1970, and does date
 * arithmetic on that count. daysFromCivil() and civilFromDays() are inverses that work in 400-year
 * eras of 146097 days. Additions convert to seconds, add and convert back, so month ends and leap
 * days carry by themselves.
 */
#include "engine/device/DateTime.h"

namespace rb {
namespace {

// Days since 1970-01-01 of a civil date, and back (Gregorian, valid for any year).
int64_t daysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, so January and February belong to the previous one and the leap
  // day falls at its end.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // 1 April has month index 1 in the March-based year, so (153 + 2) / 5 gives day 31, counted from
  // 0.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Leap days are taken out before dividing by 365; the last term keeps day 146096 in year 399
  // instead of 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Rounds down where plain division rounds toward zero: second -1 gives day -1 and leaves 86399
// seconds, which is 1969-12-31 23:59:59.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

bool DateTime::valid() const {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= daysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 &&
         minute <= 59 && second >= 0 && second <= 59;
}

int DateTime::dayOfWeek() const {
  const int64_t days = daysFromCivil(year, month, day);
  // The remainder can be as low as -6, so adding 11 keeps the sum positive; day 0 gives 11 % 7 =
  // 4.
  return static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}

int64_t toEpochSeconds(const DateTime& t) {
  return daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

DateTime fromEpochSeconds(int64_t seconds) {
  const int64_t days = floorDiv(seconds, 86400);
  const int64_t rest = seconds - days * 86400;
  DateTime t;
  civilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

int64_t secondsBetween(const DateTime& a, const DateTime& b) {
  return toEpochSeconds(b) - toEpochSeconds(a);
}

DateTime DateTime::addSeconds(int64_t seconds) const {
  return fromEpochSeconds(toEpochSeconds(*this) + seconds);
}

DateTime DateTime::addDays(int64_t days) const { return addSeconds(days * 86400); }

}  // namespace rb
