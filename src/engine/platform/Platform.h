#pragma once
// The device-wide services one game process has: settings and the local clock.
#include "engine/device/Clock.h"
#include "engine/device/Settings.h"

namespace rb {

struct Platform {
  Settings settings;
  Clock clock;
};

Platform& platform();

}  // namespace rb
