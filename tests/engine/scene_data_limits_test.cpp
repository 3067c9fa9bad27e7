// Scene text that no real scene holds (numbers past a double, nesting thousands deep) fails the
// load with a message, and the running scene stays.
#include <gtest/gtest.h>

#include "core_fixture.h"

namespace rb::test {
namespace {

std::string nestedChildren(int depth) {
  std::string s = R"({"objects": [)";
  for (int i = 0; i < depth; ++i) s += R"({"name": "n", "children": [)";
  for (int i = 0; i < depth; ++i) s += "]}";
  return s + "]}";
}

class SceneDataLimits : public EngineTest {};

TEST_F(SceneDataLimits, TextBeyondAnyRealSceneIsRefusedWithItsReason) {
  struct Case {
    const char* name;
    std::string text;
    const char* error;
  };
  const Case cases[] = {
      {"a number past a double", R"({"objects": [{"name": "x", "position": [1e99999, 0]}]})", "number overflow"},
      {"a number past a double as a key's value", R"({"objects": 99999999999999999e99999999})", "number overflow"},
      {"20,000 nested children", nestedChildren(20000), "nested deeper than 256 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(R"({"objects": [{"name": "Keep"}]})");
    std::string error;
    EXPECT_FALSE(engine_.loadSceneFromJson("Bad", c.text, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_NE(engine_.find("Keep"), nullptr) << "the running scene stays";
    engine_.runFrame(1.0f / 60);
  }
}

}  // namespace
}  // namespace rb::test
