/*
 * Lets the driver read back reported events and redirect the events file. Each "events" call moves
 * what the SDK has recorded into a history, then answers the moved part or the whole history.
 */
#include "services/analytics/AnalyticsCommands.h"

#include <memory>
#include <vector>

#include "engine/driver/Driver.h"
#include "services/analytics/AnalyticsSdk.h"

namespace rb {

void registerAnalyticsCommands(Driver& driver) {
  AnalyticsSdk::shared().setRecording(true);
  // Every event since registration, for {"all": true}.
  auto history = std::make_shared<std::vector<RecordedEvent>>();
  // The command outlives this function, so it shares ownership of the history.
  driver.addCommand("events", [history](const Json& c) {
    CommandArgs a(c);
    bool all = false;
    if (!a.flag("all", all, "true for every event since the session began", false)) return a.fail();
    // Taken before the move: with 5 events held and 2 arriving, firstNew is 5 and the answer
    // starts at index 5. A call with "all" moves events too, so the next plain call does not
    // repeat them.
    const size_t firstNew = history->size();
    for (RecordedEvent& e : AnalyticsSdk::shared().takeRecorded()) history->push_back(std::move(e));
    Json list = Json::array();
    for (size_t i = all ? 0 : firstNew; i < history->size(); ++i) {
      const RecordedEvent& e = (*history)[i];
      list.push_back(Json{{"name", e.name},
                          {"key", e.key ? Json(*e.key) : Json(nullptr)},
                          {"value", e.value ? Json(*e.value) : Json(nullptr)}});
    }
    return Driver::ok(Json{{"events", list}});
  });
}

bool applyAnalyticsSetting(const std::string& key, const std::string& value) {
  if (key != "analytics.path") return false;
  AnalyticsSdk::shared().setFilePath(value);
  return true;
}

}  // namespace rb
