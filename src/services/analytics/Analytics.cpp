/*
 * Forwards the game's events to the shared AnalyticsSdk, with one parameter or none, and flushes
 * after each so that it does not wait in memory for a later one. The first component to awake
 * becomes the one instance() answers; a later one destroys its own object.
 */
#include "services/analytics/Analytics.h"

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "services/analytics/AnalyticsSdk.h"

namespace rb {

Handle<Analytics> Analytics::inst;

// The aliases each pick one overload, since the address of an overloaded method is ambiguous
// without a cast.
RB_REGISTER(Analytics) {
  using One = void (Analytics::*)(const std::string&);
  using Two = void (Analytics::*)(const std::string&, const std::string&);
  using Three = void (Analytics::*)(const std::string&, const std::string&, const std::string&);
  t.field("answerTries", &Analytics::answerTries)
      .field("lvlStartTime", &Analytics::lvlStartTime)
      .field("newLvlStarted", &Analytics::newLvlStarted)
      .op("lvlTimeSpan", &Analytics::lvlTimeSpan)
      .op("ResumeSession", &Analytics::ResumeSession)
      .op("ReportEvent", static_cast<One>(&Analytics::ReportEvent))
      .op("ReportEvent", static_cast<Two>(&Analytics::ReportEvent))
      .op("ReportEvent", static_cast<Three>(&Analytics::ReportEvent));
}

void Analytics::awake() {
  if (inst && inst.get() != this) {
    engine().destroy(gameObject());
    // Returning here keeps the duplicate from replacing inst or being kept across loads.
    return;
  }
  inst = this;
  engine().keepAcrossLoads(gameObject());
}

// lvlStartTime must hold seconds from the same system clock: a start of 1000 and a present time of
// 1012.5 give 12.5.
double Analytics::lvlTimeSpan() const {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration<double>(now).count() - lvlStartTime;
}

void Analytics::ResumeSession() { AnalyticsSdk::shared().resumeSession(); }

void Analytics::ReportEvent(const std::string& message) {
  AnalyticsSdk& sdk = AnalyticsSdk::shared();
  sdk.logEvent(message);
  sdk.flush();
}

void Analytics::ReportEvent(const std::string& eventName, const std::string& message) {
  AnalyticsSdk& sdk = AnalyticsSdk::shared();
  // The message is the parameter's key, not its value; the value is recorded as "object:" followed
  // by the object's name.
  sdk.logEvent(eventName, EventParams{{message, Value(gameObject())}});
  sdk.flush();
}

void Analytics::ReportEvent(const std::string& eventName, const std::string& message1,
                            const std::string& message2) {
  AnalyticsSdk& sdk = AnalyticsSdk::shared();
  sdk.logEvent(eventName, EventParams{{message1, Value(message2)}});
  sdk.flush();
}

}  // namespace rb
