/*
 * Looks up an address by its settings key and passes it to the device layer, whose result becomes
 * the return value.
 */
#include "services/device/OutsideAddress.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/platform/Platform.h"

namespace rb {

bool openOutsideAddress(const std::string& settingKey) {
  const std::string url = platform().settings.getString(settingKey);
  if (url.empty()) {
    logLine("no address set for " + settingKey + "; nothing opens");
    return false;
  }
  return platform().device.openUrl(url);
}

}  // namespace rb
