#pragma once
// The device-wide services one game process has: settings, the local clock and the device.
#include "engine/device/Clock.h"
#include "engine/device/Device.h"
#include "engine/device/Settings.h"

namespace rb {

struct Platform {
  Settings settings;
  Clock clock;
  Device device{&settings};
};

Platform& platform();

}  // namespace rb
