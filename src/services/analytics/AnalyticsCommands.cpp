#include "services/analytics/AnalyticsCommands.h"

#include "engine/driver/Driver.h"
#include "services/analytics/AnalyticsSdk.h"

namespace rb {

void registerAnalyticsCommands(Driver& driver) {
  AnalyticsSdk::shared().setRecording(true);
  driver.addCommand("events", [](const Json&) {
    Json list = Json::array();
    for (const RecordedEvent& e : AnalyticsSdk::shared().takeRecorded())
      list.push_back(Json{{"name", e.name},
                          {"key", e.key ? Json(*e.key) : Json(nullptr)},
                          {"value", e.value ? Json(*e.value) : Json(nullptr)}});
    return Driver::ok(Json{{"events", list}});
  });
}

bool applyAnalyticsSetting(const std::string& key, const std::string& value) {
  if (key != "analytics.path") return false;
  AnalyticsSdk::shared().setFilePath(value);
  return true;
}

}  // namespace rb
