/*
 * Holds the hook log shared by the tests and registers Probe's fields and operations, so scene
 * JSON and messages reach them by name.
 */
#include "core_fixture.h"

#include "engine/core/Reflection.h"

namespace rb::test {

std::vector<std::string>& hookLog() {
  static std::vector<std::string> log;
  return log;
}

RB_REGISTER(Probe) {
  t.field("label", &Probe::label)
      .field("target", &Probe::target)
      .field("peer", &Probe::peer)
      .field("hits", &Probe::hits)
      .op("Hit", &Probe::Hit)
      .op("Ping", &Probe::Ping)
      .op("Name", &Probe::Name);
}

}  // namespace rb::test
