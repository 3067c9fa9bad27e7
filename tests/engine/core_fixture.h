#pragma once
// Shared pieces for engine core tests: an engine with a scene built from JSON text, and a
// component that records every hook it receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace rb::test {

// Every hook call as "<label>:<hook>", in order.
std::vector<std::string>& hookLog();

class Probe : public Component {
  RB_COMPONENT(Probe)
public:
  std::string label;
  Handle<GameObject> target;
  Handle<Probe> peer;
  float hits = 0;

  void awake() override { record("awake"); }
  void onEnable() override { record("enable"); }
  void onDisable() override { record("disable"); }
  void start() override { record("start"); }
  void fixedUpdate() override { record("fixed"); }
  void update() override { record("update"); }
  void lateUpdate() override { record("late"); }
  void onDestroy() override { record("destroy"); }

  void Hit(float amount) { hits += amount; }
  void Ping() { record("ping"); }
  void Name(std::string s) { record("name=" + s); }

private:
  void record(const std::string& hook) { hookLog().push_back(label + ":" + hook); }
};

class EngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    takeLogLines();
    hookLog().clear();
  }
  void load(const std::string& json) {
    std::string error;
    ASSERT_TRUE(engine_.loadSceneFromJson("Test", json, &error)) << error;
  }
  std::vector<std::string> takeHooks() {
    std::vector<std::string> out;
    out.swap(hookLog());
    return out;
  }
  Engine engine_{EngineConfig{"", 7}};
};

}  // namespace rb::test
