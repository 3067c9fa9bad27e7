#include "engine/device/Clock.h"

#include <cmath>
#include <ctime>

#include "engine/core/Log.h"

namespace rb {

DateTime Clock::realNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return fromEpochSeconds(static_cast<int64_t>(now));
  DateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second shows as :59
  return t;
}

DateTime Clock::now() const {
  if (!overridden_) return realNow();
  return fromEpochSeconds(start_ + static_cast<int64_t>(std::floor(elapsed_)));
}

bool Clock::setNow(const DateTime& start) {
  if (!start.valid()) {
    logLine("clock: " + formatDate(start, "yyyy-MM-dd HH:mm:ss") + " is not a valid date; clock unchanged");
    return false;
  }
  overridden_ = true;
  start_ = toEpochSeconds(start);
  elapsed_ = 0;
  return true;
}

void Clock::useRealClock() {
  overridden_ = false;
  elapsed_ = 0;
}

void Clock::advance(double seconds) {
  constexpr double kLongest = 1e11;  // about 3000 years; beyond that the count would overflow
  if (!overridden_ || !std::isfinite(seconds) || std::fabs(seconds) > kLongest) return;
  elapsed_ += seconds;
  // Whole seconds move into the start so the fraction keeps its precision over long runs.
  const double whole = std::floor(elapsed_);
  start_ += static_cast<int64_t>(whole);
  elapsed_ -= whole;
}

}  // namespace rb
