// Reported events in the file and in the driver's answer; the file across torn lines and
// write failures.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/driver/Driver.h"
#include "services/analytics/Analytics.h"
#include "services/analytics/AnalyticsCommands.h"
#include "services/analytics/AnalyticsSdk.h"

namespace rb {
namespace {

namespace fs = std::filesystem;

// The object's name matters: it comes back as "object:_Analytics" in events reported without a
// value of their own.
const char* kScene = R"({"objects": [
  {"name": "_Analytics", "components": [{"type": "Analytics"}]}
]})";

// Reads the bytes unchanged, with no newline translation; a file that cannot be opened gives an
// empty string.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A final newline adds no empty entry, so "a\nb\n" gives two lines. A last part without a newline
// still counts as a line, which lets a torn end show up in the counts.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream is(text);
  for (std::string l; std::getline(is, l);) out.push_back(l);
  return out;
}

// The engine is new for every test, but the AnalyticsSdk is one shared object that outlives them
// all. SetUp therefore points it at a new temporary folder, and TearDown checks that no event is
// left waiting in it.
class AnalyticsEventsTest : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    takeLogLines();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
    // afterwards tmpl holds the real folder name.
    std::string tmpl = (fs::temp_directory_path() / "rb_analytics_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    file_ = dir_ / "events.jsonl";
    sdk().setFilePath(file_.string());
    // Recording belongs to the shared object too; it is turned off here and again in TearDown so
    // that no test inherits it.
    sdk().setRecording(false);
    std::string error;
    ASSERT_TRUE(engine_.loadSceneFromJson("Fight", kScene, &error)) << error;
    analytics_ = Analytics::instance();
    ASSERT_NE(analytics_, nullptr);
  }
  void TearDown() override {
    // An event still pending here would be carried into the next test's file, so every test must
    // end with its events written.
    EXPECT_EQ(sdk().pendingCount(), 0u);
    sdk().setRecording(false);
    fs::remove_all(dir_);
  }
  static AnalyticsSdk& sdk() { return AnalyticsSdk::shared(); }
  // Reads the disk again on each call, at file_. A test that sends events elsewhere must update
  // file_ as well.
  std::vector<std::string> fileLines() const { return splitLines(readFile(file_)); }

  Engine engine_{EngineConfig{"", 1}};
  fs::path dir_;
  fs::path file_;
  Analytics* analytics_ = nullptr;
};

TEST_F(AnalyticsEventsTest, EachReportIsOneLineInTheFileWhenTheCallReturns) {
  struct Case {
    const char* what;
    std::function<void(Analytics&)> report;
    const char* name;
    nlohmann::json key;
    nlohmann::json value;
  };
  const Case cases[] = {
      {"message only", [](Analytics& a) { a.ReportEvent("AppOpened"); }, "AppOpened", nullptr, nullptr},
      {"name and key: the value is the analytics object",
       [](Analytics& a) { a.ReportEvent("LevelStart", "12"); }, "LevelStart", "12", "object:_Analytics"},
      {"name, key and value", [](Analytics& a) { a.ReportEvent("Ads", "RewardedVedio", "Surit"); }, "Ads",
       "RewardedVedio", "Surit"},
      {"resumed session", [](Analytics& a) { a.ResumeSession(); }, "session", "state", "resumed"},
  };
  // Two frames of 0.25 s give the time 0.5 expected below. Both numbers are exact in binary, so
  // the comparison needs no tolerance.
  engine_.runFrame(0.25f);
  engine_.runFrame(0.25f);
  std::vector<std::string> before;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.report(*analytics_);
    const std::vector<std::string> lines = fileLines();
    // Nothing flushes and no frame runs between the report and this read, so the line must be on
    // disk when ReportEvent returns.
    ASSERT_EQ(lines.size(), before.size() + 1);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), lines.begin())) << "earlier lines unchanged";
    // Parsing without exceptions turns a broken line into a value that is not an object, so the
    // assertion can print the line instead of the test throwing.
    const nlohmann::json j = nlohmann::json::parse(lines.back(), nullptr, false);
    ASSERT_TRUE(j.is_object()) << lines.back();
    EXPECT_EQ(j["name"], c.name);
    EXPECT_EQ(j["key"], c.key);
    EXPECT_EQ(j["value"], c.value);
    EXPECT_EQ(j["t"], 0.5) << "the engine's unscaled time";
    ASSERT_TRUE(j["wall"].is_string());
    EXPECT_EQ(j["wall"].get<std::string>().size(), 24u) << j["wall"];
    // The first row has no earlier line to compare with, so the starting number is left open; from
    // then on each seq must be one higher than the last.
    if (!before.empty()) {
      EXPECT_EQ(j["seq"], nlohmann::json::parse(before.back())["seq"].get<uint64_t>() + 1);
    }
    before = lines;
  }
}

TEST_F(AnalyticsEventsTest, ValueTextForms) {
  struct Case {
    Value value;
    std::optional<std::string> text;
  };
  GameObject* holder = analytics_->gameObject();
  // A null object pointer and an empty Value both have no text at all, which differs from having
  // an empty text.
  const Case cases[] = {
      {Value("Kelvo"), "Kelvo"},
      {Value(holder), "object:_Analytics"},
      {Value(static_cast<GameObject*>(nullptr)), std::nullopt},
      {Value(7), "7"},
      {Value(0.5f), "0.5"},
      {Value(true), "true"},
      {Value(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.describe());
    EXPECT_EQ(AnalyticsSdk::valueText(c.value), c.text);
  }
}

TEST_F(AnalyticsEventsTest, DriverCommandListsTheEventsSinceTheLastCall) {
  Driver driver(engine_, nullptr, 1.0f / 60);
  registerAnalyticsCommands(driver);
  // The "driver" folder does not exist yet, so the first event has to create it. The setting
  // function returns true for its own key and false for one that belongs elsewhere.
  file_ = dir_ / "driver" / "events.jsonl";
  EXPECT_TRUE(applyAnalyticsSetting("analytics.path", file_.string()));
  EXPECT_FALSE(applyAnalyticsSetting("audio.volume", "0.5"));
  const char* calls[] = {
      R"({"cmd":"call","object":"_Analytics","component":"Analytics","op":"ReportEvent","args":["Quit"]})",
      R"({"cmd":"call","object":"_Analytics","component":"Analytics","op":"ReportEvent","args":["LevelWin","7"]})",
      R"({"cmd":"call","object":"_Analytics","component":"Analytics","op":"ReportEvent","args":["Ads","Interstitial","Kelvo"]})",
  };
  for (const char* c : calls) ASSERT_EQ(driver.handleLine(c), R"({"ok":true,"result":null})") << c;
  // Frames pass before the events are asked for, so they must be kept until the command collects
  // them.
  driver.handleLine(R"({"cmd":"frames","n":5})");
  // The answer's keys come in alphabetical order, as the JSON library sorts them, so the whole
  // text can be compared.
  EXPECT_EQ(driver.handleLine(R"({"cmd":"events"})"),
            R"({"events":[{"key":null,"name":"Quit","value":null},)"
            R"({"key":"7","name":"LevelWin","value":"object:_Analytics"},)"
            R"({"key":"Interstitial","name":"Ads","value":"Kelvo"}],"ok":true})");
  // A call hands over the events and empties the list, so asking again at once gives none.
  EXPECT_EQ(driver.handleLine(R"({"cmd":"events"})"), R"({"events":[],"ok":true})");
  // An event reported straight from C++ is listed too, not only those that came through driver
  // calls.
  analytics_->ReportEvent("FirstTimeEvent", "Gameplay");
  EXPECT_EQ(driver.handleLine(R"({"cmd":"events"})"),
            R"({"events":[{"key":"Gameplay","name":"FirstTimeEvent","value":"object:_Analytics"}],"ok":true})");
  // Three driver calls and one direct call make four lines; handing events to the driver takes
  // nothing out of the file.
  EXPECT_EQ(fileLines().size(), 4u);
}

TEST_F(AnalyticsEventsTest, UnfinishedLastLineOfAKilledRunIsRemovedAtTheNextOpen) {
  const std::string whole = R"({"seq":1,"t":0,"wall":"2025-01-01T00:00:00.000Z","name":"A","key":null,"value":null})";
  const std::string cases[] = {R"({"seq":2,"t":0,"wa)", std::string(5000, 'x')};  // within a block, and longer
  for (const std::string& torn : cases) {
    SCOPED_TRACE(torn.size());
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the path is set again. Opening it also truncates the file, which clears the previous case.
    std::ofstream(file_, std::ios::binary) << whole << '\n' << whole << '\n' << torn;
    sdk().setFilePath(file_.string());  // as at the start of a run
    takeLogLines();
    analytics_->ReportEvent("LevelFailed", "4");
    analytics_->ReportEvent("LevelStart", "4");
    const std::vector<std::string> lines = fileLines();
    // Two whole lines stay and two events follow, so four lines. Had the torn part been kept, the
    // first new event would have been glued onto it and lost.
    ASSERT_EQ(lines.size(), 4u) << readFile(file_);
    EXPECT_EQ(lines[0], whole);
    EXPECT_EQ(lines[1], whole);
    EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "LevelFailed");
    EXPECT_EQ(nlohmann::json::parse(lines[3])["name"], "LevelStart");
    const std::vector<std::string> log = takeLogLines();
    ASSERT_EQ(log.size(), 1u);
    // The log names the exact size removed, 18 bytes for the short piece and 5000 for the long
    // one, and only once although two events were written.
    EXPECT_NE(log[0].find("(" + std::to_string(torn.size()) + " bytes)"), std::string::npos) << log[0];
  }
}

// A full file becomes "<file>.1" and the next event starts a new one, whether it was full when
// the run began or filled up during it; only the newest older file is kept.
TEST_F(AnalyticsEventsTest, AFullFileIsMovedAsideAndANewOneStarted) {
  const fs::path older = file_.string() + ".1";
  const std::string line(99, 'x');  // with its newline, 100 bytes
  struct Case {
    const char* what;
    int64_t startBytes;  // the file as the run finds it
    int eventsInOld;     // events that still go to it before it is moved aside
  };
  // In the first row the file is already full, so both events go to the new one. In the second it
  // lies up to 100 bytes under the limit: LevelStart still fits in, its line of over 100 bytes
  // fills the file, and LevelWin starts the new one.
  const Case cases[] = {
      {"full at the start", AnalyticsSdk::kMaxFileBytes, 0},
      {"fills up during the run", AnalyticsSdk::kMaxFileBytes - 100, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An older ".1" already exists, so the move has to replace it.
    std::ofstream(older) << "the oldest file\n";
    {
      // The inner scope closes the stream, so the whole size is on disk before the path is set.
      std::ofstream f(file_, std::ios::binary | std::ios::trunc);
      for (int64_t n = 0; n < c.startBytes; n += 100) f << line << '\n';
    }
    sdk().setFilePath(file_.string());
    analytics_->ReportEvent("LevelStart", "1");
    analytics_->ReportEvent("LevelWin", "1");
    const std::vector<std::string> now = fileLines();
    ASSERT_EQ(now.size(), 2u - c.eventsInOld);
    EXPECT_EQ(nlohmann::json::parse(now.back())["name"], "LevelWin");
    const std::vector<std::string> moved = splitLines(readFile(older));
    // Rounds up the way the filling loop does: 250 bytes would take 3 lines. Events that still
    // went to the old file come on top.
    ASSERT_EQ(moved.size(), static_cast<size_t>((c.startBytes + 99) / 100 + c.eventsInOld));
    EXPECT_EQ(moved.front(), line) << "the full file, not the oldest one";
    if (c.eventsInOld) {
      EXPECT_EQ(nlohmann::json::parse(moved.back())["name"], "LevelStart");
    }
  }
}

TEST_F(AnalyticsEventsTest, UnwritableFileKeepsEventsUntilAFileCanBeWritten) {
  // A path below a plain file can never be created, and unlike a permission bit this also holds
  // for a privileged user.
  std::ofstream(dir_ / "plain") << "not a folder";
  const fs::path blocked = dir_ / "plain" / "events.jsonl";
  sdk().setFilePath(blocked.string());
  analytics_->ReportEvent("LevelStart", "1");
  analytics_->ReportEvent("LevelWin", "1");
  EXPECT_EQ(sdk().pendingCount(), 2u);
  std::vector<std::string> log = takeLogLines();
  ASSERT_EQ(log.size(), 1u) << "one line for a run of failures";
  EXPECT_NE(log[0].find(blocked.string()), std::string::npos) << log[0];

  file_ = dir_ / "new" / "folder" / "events.jsonl";
  sdk().setFilePath(file_.string());
  analytics_->ReportEvent("LevelStart", "2");
  const std::vector<std::string> lines = fileLines();
  // The two events kept from the blocked path come first, then the new one, so changing the path
  // loses nothing and keeps the order.
  ASSERT_EQ(lines.size(), 3u);
  const char* keys[] = {"1", "1", "2"};
  const char* names[] = {"LevelStart", "LevelWin", "LevelStart"};
  for (size_t i = 0; i < lines.size(); ++i) {
    const nlohmann::json j = nlohmann::json::parse(lines[i]);
    EXPECT_EQ(j["name"], names[i]);
    EXPECT_EQ(j["key"], keys[i]);
  }
  EXPECT_EQ(sdk().pendingCount(), 0u);
  log = takeLogLines();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("again"), std::string::npos) << log[0];
}

TEST_F(AnalyticsEventsTest, LineCutShortByTheFileSizeLimitIsTakenBackAndWrittenWholeLater) {
  // This event creates the file, so that its size can be read and the limit set just above it.
  analytics_->ReportEvent("LevelStart", "2");
  const uintmax_t size = fs::file_size(file_);
  // The limit is lowered in a child, so the test process and its later tests keep their own.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Writes past the limit stop short, then fail: the way a full disk cuts a line.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit low = old;
    // Leaves room for 40 bytes, less than one event line, so the write is cut in the middle. Only
    // the soft limit changes; the hard one stays, so the child may raise it again.
    low.rlim_cur = size + 40;
    // _exit leaves without running destructors or the test framework's ending, so the child cannot
    // remove the folder the parent still reads. Status 2 means the limit could not be set, 1 a
    // wrong pending count.
    if (::setrlimit(RLIMIT_FSIZE, &low) != 0) ::_exit(2);
    analytics_->ReportEvent("LevelWin", "2");
    const size_t stuck = sdk().pendingCount();
    if (::setrlimit(RLIMIT_FSIZE, &old) != 0) ::_exit(2);
    // With the limit restored, this report must also bring out the LevelWin still waiting, ahead
    // of itself.
    analytics_->ReportEvent("LevelStart", "3");
    ::_exit(stuck == 1 && sdk().pendingCount() == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  const std::vector<std::string> lines = fileLines();
  ASSERT_EQ(lines.size(), 3u) << "the cut-off part was taken back:\n" << readFile(file_);
  const char* names[] = {"LevelStart", "LevelWin", "LevelStart"};
  for (size_t i = 0; i < lines.size(); ++i) {
    const nlohmann::json j = nlohmann::json::parse(lines[i], nullptr, false);
    ASSERT_TRUE(j.is_object()) << lines[i];
    EXPECT_EQ(j["name"], names[i]);
  }
}

TEST_F(AnalyticsEventsTest, EventsPastTheLimitDropTheOldestWhileTheFileCannotBeWritten) {
  std::ofstream(dir_ / "plain") << "not a folder";
  sdk().setFilePath((dir_ / "plain" / "events.jsonl").string());
  const size_t extra = 5;
  // The values number the events, so the ones that survive can be told from the ones dropped.
  for (size_t i = 0; i < AnalyticsSdk::kMaxPending + extra; ++i)
    analytics_->ReportEvent("Ads", "Interstitial", std::to_string(i));
  EXPECT_EQ(sdk().pendingCount(), AnalyticsSdk::kMaxPending);

  sdk().setFilePath(file_.string());
  // Removes the lines about the blocked path, so the only one left to check comes from the flush.
  takeLogLines();
  sdk().flush();
  const std::vector<std::string> lines = fileLines();
  ASSERT_EQ(lines.size(), AnalyticsSdk::kMaxPending);
  // Values 0 to 4 were dropped, so the file begins with "5" and ends with kMaxPending + 4.
  EXPECT_EQ(nlohmann::json::parse(lines.front())["value"], std::to_string(extra));
  EXPECT_EQ(nlohmann::json::parse(lines.back())["value"], std::to_string(AnalyticsSdk::kMaxPending + extra - 1));
  const std::vector<std::string> log = takeLogLines();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("5 earlier events were dropped"), std::string::npos) << log[0];
}

}  // namespace
}  // namespace rb
