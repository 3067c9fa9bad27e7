#pragma once
// Opens the outside page a setting names ("url.privacy", "url.store", ...) in the browser,
// through the device layer. A missing or unusable address is logged and nothing opens.
#include <string>

namespace rb {

bool openOutsideAddress(const std::string& settingKey);

}  // namespace rb
