#pragma once
// The game's analytics wrapper: one instance, kept across scene loads, that reports named
// events to the analytics SDK and flushes after each. Callers first check instance().
#include <string>

#include "engine/core/Component.h"

namespace rb {

class Analytics : public Component {
  RB_COMPONENT(Analytics)
public:
  static Handle<Analytics> inst;  // empty until one is created, and again once it is destroyed
  int answerTries = 0;
  double lvlStartTime = 0;  // seconds since 1970-01-01 UTC; nothing sets it
  bool newLvlStarted = true;

  // The one instance, or null when there is none.
  static Analytics* instance() { return inst.get(); }

  void awake() override;

  // Seconds from lvlStartTime to now.
  double lvlTimeSpan() const;
  void ResumeSession();
  void ReportEvent(const std::string& message);
  // The parameter's value is this component's own object.
  void ReportEvent(const std::string& eventName, const std::string& message);
  void ReportEvent(const std::string& eventName, const std::string& message1, const std::string& message2);
};

}  // namespace rb
