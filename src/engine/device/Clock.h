#pragma once
// The device's local date and time. By default the real clock; after setNow() a fixed start
// that moves only by advance() (the engine calls it every frame with unscaled frame time),
// so the automation driver can put the game on any date and step through it.
#include "engine/device/DatePattern.h"
#include "engine/device/DateTime.h"

namespace rb {

class Clock {
public:
  DateTime now() const;

  // Starts the override at start; false (and a log line, clock unchanged) if start is invalid.
  bool setNow(const DateTime& start);
  // Back to the real clock.
  void useRealClock();
  bool overridden() const { return overridden_; }
  // Moves an override on (or back, when negative); fractions add up across calls. Ignored on
  // the real clock and for values that are not finite or span more than a few thousand years.
  void advance(double seconds);

  // The real local time of this device.
  static DateTime realNow();

private:
  bool overridden_ = false;
  int64_t start_ = 0;     // epoch seconds of the override start
  double elapsed_ = 0;    // seconds advanced since then
};

}  // namespace rb
