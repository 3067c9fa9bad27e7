/*
 * Swaps the device's browser for a recorder; its list is shared by the opener and the "urls"
 * command and lives as long as either.
 */
#include "engine/device/DeviceCommands.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "engine/driver/Driver.h"

namespace rb {

void registerDeviceCommands(Driver& driver, Device& device) {
  auto opened = std::make_shared<std::vector<std::string>>();
  device.setUrlOpener([opened](const std::string& url) {
    opened->push_back(url);
    return true;
  });
  driver.addCommand("urls", [opened](const Json&) { return Driver::ok(Json{{"urls", *opened}}); });
}

}  // namespace rb
