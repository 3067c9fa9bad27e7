// The driver's command table: errors that name the command, values refused before they reach a
// field (not finite, too large, nested too deep), run-time state fields, and the timeScale, urls
// and audio commands.
#include <gtest/gtest.h>

#include <vector>

#include "core_fixture.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioCommands.h"
#include "engine/core/Reflection.h"
#include "engine/device/Device.h"
#include "engine/device/DeviceCommands.h"
#include "engine/driver/Driver.h"

namespace rb::test {
namespace {

// Scene data of several kinds, and one piece of run-time state.
class Gauge : public Component {
  RB_COMPONENT(Gauge)
public:
  int count = 0;
  float level = 0;
  Vec2 aim;
  std::vector<float> marks;

  // Starts at 7, not 0, so a copy that starts afresh can be told from one that was merely zeroed
  // or took over the current value.
  int phase = 7;  // run-time state
  void Advance() { ++phase; }
};
// Registering phase with state instead of field is what lists it under "state" in the object
// answer and keeps it out of scene files.
RB_REGISTER(Gauge) {
  t.field("count", &Gauge::count)
      .field("level", &Gauge::level)
      .field("aim", &Gauge::aim)
      .field("marks", &Gauge::marks)
      .state("phase", &Gauge::phase)
      .op("Advance", &Gauge::Advance);
}

// Gauge comes first on Meter because a test reads components[0]. The count of 2 differs from the
// class's own 0, which shows whether scene data really arrived.
const char* kScene = R"({"objects": [
  {"name": "Meter", "components": [{"type": "Gauge", "count": 2, "marks": [1, 2]}, {"type": "Probe", "label": "p"}]},
  {"name": "Music", "components": [{"type": "AudioSource", "clip": "music_menu", "loop": true, "volume": 0.5}]},
  {"name": "Hit", "components": [{"type": "AudioSource", "clip": "hit", "pitch": 1.25}]}]})";

// Builds a list inside a list, depth levels deep: nested(2, "1") gives [[1]].
std::string nested(int depth, const std::string& inner) {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

class DriverCommands : public EngineTest {
protected:
  // The base class sets up first, then the scene is loaded. The device commands are bound to this
  // fixture's device_, so addresses opened on it directly show up in the answer to "urls".
  void SetUp() override {
    EngineTest::SetUp();
    load(kScene);
    registerAudioCommands(driver_);
    registerDeviceCommands(driver_, device_);
  }
  // Sends the text as it stands, so malformed lines reach the driver too.
  Json run(const std::string& line) { return Json::parse(driver_.handleLine(line)); }
  // A string literal converts equally well to std::string and to Json, so without this overload
  // run("...") would be ambiguous.
  Json run(const char* line) { return run(std::string(line)); }
  Json run(const Json& command) { return run(command.dump()); }
  Json set(const char* field, const Json& value) {
    return run({{"cmd", "set"}, {"object", "Meter"}, {"component", "Gauge"}, {"field", field}, {"value", value}});
  }
  Driver driver_{engine_, nullptr, 1.0f / 60};
  Device device_;
};

TEST_F(DriverCommands, ErrorsNameTheCommandAndWhatWasExpected) {
  // The handler returns a bare "boom" and the answer reads "custom: boom": the driver puts the
  // command's name in front, so handlers leave it out.
  driver_.addCommand("custom", [](const Json&) { return Driver::error("boom"); });
  struct Case {
    const char* line;
    const char* error;
  };
  // Most entries break one argument by leaving it out, giving it the wrong kind or going out of
  // range. The last three carry no command prefix, because no known command was found to name.
  const Case cases[] = {
      {R"({"cmd":"frames"})", R"(frames: expected "n": a count of frames)"},
      {R"({"cmd":"frames","n":-1})", R"(frames: expected "n": a count of frames)"},
      {R"({"cmd":"frames","n":1.5})", R"(frames: expected "n": a count of frames)"},
      {R"({"cmd":"seconds","s":"soon"})", R"(seconds: expected "s": seconds of real time, from 0 to a day)"},
      {R"({"cmd":"seconds","s":1e300})", R"(seconds: expected "s": seconds of real time, from 0 to a day)"},
      {R"({"cmd":"waitFor"})", R"(waitFor: expected "object": an object name or address)"},
      {R"({"cmd":"waitFor","object":"Meter","timeout":-1})",
       R"(waitFor: expected "timeout": seconds, from 0 to a day)"},
      {R"({"cmd":"load","scene":"../../etc/passwd"})", R"(load: "../../etc/passwd" is not a scene name)"},
      {R"({"cmd":"load","scene":"NoSuchScene"})", R"(load: no scene "NoSuchScene")"},
      {R"({"cmd":"get","object":"Meter"})", R"(get: expected "component": a component type)"},
      {R"({"cmd":"get","object":"Meter","component":"Nope","field":"x"})", R"(get: unknown component type "Nope")"},
      {R"({"cmd":"get","object":"Meter","component":"Gauge","field":"nope"})", R"(get: Gauge has no field "nope")"},
      {R"({"cmd":"set","object":"Meter","component":"Gauge","field":"count"})", R"(set: expected "value": the new value)"},
      {R"({"cmd":"call","object":"Meter","component":"Probe","op":"Hit","args":[1,2]})",
       "call: no form of Hit takes 2 argument(s)"},
      {R"({"cmd":"call","object":"Meter","component":"Probe","op":"Hit","args":["x"]})", "call: Hit expects (number)"},
      {R"({"cmd":"call","object":"Meter","component":"Probe","op":"Hit","args":{"a":1}})",
       R"(call: expected "args": a list)"},
      {R"({"cmd":"send","object":"Meter"})", R"(send: expected "message": an operation name)"},
      {R"({"cmd":"setPref","key":"gold","int":1})", "setPref: no profile is open"},
      {R"({"cmd":"timeScale","value":-1})",
       R"(timeScale: expected "value": a time scale from 0 (paused) to 100; 1 is normal speed)"},
      {R"({"cmd":"find"})", R"(find: expected "name", "tag" or "component")"},
      {R"({"cmd":"audio","all":"yes"})", R"(audio: expected "all": true to list sources that are not sounding)"},
      {R"({"cmd":"custom"})", "custom: boom"},
      {R"({"cmd":"nope"})", R"(unknown command "nope")"},
      {R"({"no":"cmd"})", R"(expected {"cmd": "name", ...})"},
      {R"(not json)", "not a JSON line"},
  };
  for (const Case& c : cases) {
    const Json r = run(std::string(c.line));
    // The text is compared whole, so any rewording of an error in the driver has to be repeated in
    // the table.
    EXPECT_EQ(r["ok"], false) << c.line;
    EXPECT_EQ(r["error"], c.error) << c.line;
  }
}

TEST_F(DriverCommands, ValuesThatDoNotFitAreRefusedNamingTheFieldAndLeaveItAsItWas) {
  struct Case {
    const char* field;
    Json value;
    const char* error;
  };
  // 1e300 and -4e38 are finite as doubles but lie beyond a float's range of about 3.4e38 and would
  // turn into infinity. 3e10 is given both as a JSON float and as a JSON integer, which are stored
  // differently and must both be checked against int. For a vector the error covers the whole
  // pair, while for a list it points at the element: "/1" is the second one.
  const Case cases[] = {
      {"level", 1e300, "set: Gauge.level: expected a finite number, got 1e+300"},
      {"level", -4e38, "set: Gauge.level: expected a finite number, got -4e+38"},
      {"count", 3e10, "set: Gauge.count: expected an integer that fits, got 30000000000.0"},
      {"count", int64_t{30000000000}, "set: Gauge.count: expected an integer that fits, got 30000000000"},
      {"count", 2.5, "set: Gauge.count: expected an integer that fits, got 2.5"},
      {"aim", {1, 1e300}, "set: Gauge.aim: expected [x, y], got a list"},
      {"marks", {3, 1e300}, "set: Gauge.marks: /1: expected a finite number, got 1e+300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // Read through the driver before and after the write. For "marks" the first new element, 3, is
    // valid, so this also catches a list that was partly written before the bad element was met.
    const Json before = run({{"cmd", "get"}, {"object", "Meter"}, {"component", "Gauge"}, {"field", c.field}});
    const Json r = set(c.field, c.value);
    EXPECT_EQ(r["ok"], false);
    EXPECT_EQ(r["error"], c.error);
    const Json after = run({{"cmd", "get"}, {"object", "Meter"}, {"component", "Gauge"}, {"field", c.field}});
    EXPECT_EQ(after["value"], before["value"]) << "a refused write changes nothing";
  }
  // Operation arguments go through the same check.
  const Json r = run({{"cmd", "call"}, {"object", "Meter"}, {"component", "Probe"}, {"op", "Hit"}, {"args", {1e300}}});
  // Arguments are counted from 1 in the message, unlike list elements, which are counted from 0.
  EXPECT_EQ(r["error"], "call: argument 1: expected a finite number, got 1e+300");
}

TEST_F(DriverCommands, DeeplyNestedArgumentsAreRefusedBeforeParsing) {
  // Built as text, not as a Json value, so that the line arrives with all its 100000 levels.
  const std::string deep = R"({"cmd":"set","object":"Meter","component":"Gauge","field":"marks","value":)" +
                           nested(100000, "1") + "}";
  // No "set:" in front, because the line is refused before its command has been read.
  EXPECT_EQ(run(deep)["error"], "the line nests lists or objects deeper than 64");
  // Within the limit the value is read and refused as the wrong kind; brackets inside a text count for nothing.
  const std::string shallow = R"({"cmd":"set","object":"Meter","component":"Gauge","field":"marks","value":)" +
                              nested(60, "1") + "}";
  // The 60 lists and the command's own object make 61 levels, just within the limit of 64. The
  // error then comes from the field: element 0 of "marks" should be a number but is itself a list.
  EXPECT_EQ(run(shallow)["error"], "set: Gauge.marks: /0: expected a number, got a list");
  // 1000 brackets would be far over the limit if the depth count did not skip quoted text.
  const Json text = run(Json{{"cmd", "set"}, {"object", "Meter"}, {"component", "Probe"}, {"field", "label"},
                             {"value", std::string(1000, '[')}});
  EXPECT_EQ(text["ok"], true) << text;
}

TEST_F(DriverCommands, StateFieldsAreReportedAndWritableButNotSceneDataAndCopiesStartAfresh) {
  GameObject* meter = engine_.find("Meter");
  // Moves phase from 7 to 8, so the answer has to show the current value and not the initial one.
  meter->getComponent<Gauge>()->Advance();
  const Json described = run({{"cmd", "object"}, {"name", "Meter"}});
  const Json& gauge = described["object"]["components"][0];
  EXPECT_EQ(gauge["state"], Json({{"phase", 8}}));
  EXPECT_FALSE(gauge["fields"].contains("phase"));
  EXPECT_EQ(gauge["fields"]["count"], 2);

  EXPECT_EQ(set("phase", 3)["value"], 3);
  // Read from the component itself, so the answer above cannot be a mere echo of the value sent.
  EXPECT_EQ(meter->getComponent<Gauge>()->phase, 3);

  // A copy starts from the initial state; its scene data is copied.
  GameObject* copy = engine_.instantiate(meter);
  // The original stands at 3 by now, so 7 can only be the initial value, while the count of 2
  // comes from the original's scene data.
  EXPECT_EQ(copy->getComponent<Gauge>()->phase, 7);
  EXPECT_EQ(copy->getComponent<Gauge>()->count, 2);

  std::string error;
  // A state field in a scene file stops the load with an error that names it; it is not silently
  // dropped.
  EXPECT_FALSE(engine_.loadSceneFromJson(
      "Bad", R"({"objects": [{"name": "M", "components": [{"type": "Gauge", "phase": 1}]}]})", &error));
  EXPECT_NE(error.find("\"phase\" of Gauge is run-time state, not scene data"), std::string::npos) << error;
}

TEST_F(DriverCommands, TimeScaleIsReadAndSetAndScalesFrameTime) {
  // Without "value" the command only reads, and the scale starts at normal speed.
  EXPECT_EQ(run(R"({"cmd":"timeScale"})")["timeScale"], 1.0);
  EXPECT_EQ(run(R"({"cmd":"timeScale","value":0.5})")["timeScale"], 0.5);
  const Json before = run(R"({"cmd":"time"})");
  run(R"({"cmd":"frames","n":6})");
  const Json after = run(R"({"cmd":"time"})");
  EXPECT_EQ(after["timeScale"], 0.5);
  // Six frames of 1/60 s are 0.1 s of unscaled time, and half of that, 0.05 s, at scale 0.5. The
  // tolerance allows for rounding in the sums.
  EXPECT_NEAR(after["time"].get<double>() - before["time"].get<double>(), 0.05, 1e-5);
  EXPECT_NEAR(after["unscaledTime"].get<double>() - before["unscaledTime"].get<double>(), 0.1, 1e-5);
  EXPECT_EQ(run(R"({"cmd":"timeScale","value":0})")["timeScale"], 0.0);
  EXPECT_EQ(run(R"({"cmd":"timeScale","value":1000})")["ok"], false);
  // Asked of the engine directly: the scale is still the 0 set just before, as 1000 is over the
  // limit of 100.
  EXPECT_EQ(engine_.time().timeScale, 0.0f) << "a refused value changes nothing";
}

TEST_F(DriverCommands, UrlsListsTheAddressesAskedForAndNoBrowserOpens) {
  // Before any request the answer is an empty list, not a missing entry.
  EXPECT_EQ(run(R"({"cmd":"urls"})")["urls"], Json::array());
  EXPECT_TRUE(device_.openUrl("https://example.org/privacy"));
  EXPECT_FALSE(device_.openUrl("file:///etc/passwd")) << "only web addresses are asked for";
  EXPECT_TRUE(device_.openUrl("http://store.example/app?id=1"));
  // The addresses come in the order they were asked for, and the refused file address leaves no
  // trace.
  EXPECT_EQ(run(R"({"cmd":"urls"})")["urls"], Json({"https://example.org/privacy", "http://store.example/app?id=1"}));
}

TEST_F(DriverCommands, AudioListsWhatPlaysOnWhichSourceAndTheMuteState) {
  // Sets the master volume instead of assuming it, as "muted" below depends on it.
  audio().setMasterVolume(1);
  Json r = run(R"({"cmd":"audio"})");
  EXPECT_EQ(r["sources"], Json::array()) << "nothing sounds yet";
  ASSERT_EQ(run(R"({"cmd":"call","object":"Music","component":"AudioSource","op":"Play"})")["ok"], true);
  r = run(R"({"cmd":"audio"})");
  ASSERT_EQ(r["sources"].size(), 1u) << r;
  // Refers into r, so it is no longer valid once r takes the next answer. All checks on music must
  // come before that.
  const Json& music = r["sources"][0];
  EXPECT_EQ(music["object"], "/Music");
  EXPECT_EQ(music["clip"], "music_menu");
  // 0.5, like the pitch of 1.25 below, is exact in binary, so a plain comparison holds even after
  // a trip through float.
  EXPECT_EQ(music["volume"], 0.5);
  EXPECT_EQ(music["loop"], true);
  EXPECT_EQ(r["muted"], false);

  r = run(R"({"cmd":"audio","all":true})");
  // Music is still playing and Hit never started: "all" adds the silent source, which comes second
  // as in the scene.
  ASSERT_EQ(r["sources"].size(), 2u);
  EXPECT_EQ(r["sources"][1]["clip"], "hit");
  EXPECT_EQ(r["sources"][1]["pitch"], 1.25);
  EXPECT_EQ(r["sources"][1]["playing"], false);

  audio().setMasterVolume(0);
  r = run(R"({"cmd":"audio"})");
  // Master volume 0 alone makes the answer say muted; no separate switch was touched.
  EXPECT_EQ(r["muted"], true);
  EXPECT_EQ(r["masterVolume"], 0.0);
  audio().setMasterVolume(1);
}

}  // namespace
}  // namespace rb::test
