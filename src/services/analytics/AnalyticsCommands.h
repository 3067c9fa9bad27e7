#pragma once
// The driver's analytics command and setting.
#include <string>

namespace rb {

class Driver;

// {"cmd":"events"}: the events reported since the last call, as {name, key, value};
// {"cmd":"events","all":true}: every one since registration. Registering it starts keeping
// reported events for the command, so the application registers it before the start scene.
void registerAnalyticsCommands(Driver& driver);

// "analytics.path" points the events file elsewhere; true when the key was ours.
bool applyAnalyticsSetting(const std::string& key, const std::string& value);

}  // namespace rb
