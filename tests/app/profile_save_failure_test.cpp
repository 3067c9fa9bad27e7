// A profile write that does not reach the file is never reported as saved: setPref answers
// ok:false with the reason, the value is kept for the run, the player is told once (a toast
// naming the file), and the game goes on.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Runs the real game against profile files that refuse writes and checks what it answers. Each
// test prepares a database with sql(), then drive() feeds the command script to the game through a
// temporary file and parses each line of its stdout as one JSON answer. Answers are picked by
// position, so the tests first check their number. The fixture owns the directory with the
// profiles, while drive() removes its own input and output files.
std::vector<Json> drive(const std::string& commands, const fs::path& profile) {
  const fs::path dir = fs::temp_directory_path();
  const fs::path in = dir / ("rb_savefail_in_" + std::to_string(::getpid()));
  const fs::path out = dir / ("rb_savefail_out_" + std::to_string(::getpid()));
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the game reads it.
  std::ofstream(in) << commands;
  const std::string cmd = std::string(RAGBLADE_BINARY) + " --drive --scene Sample --seed 5 --profile " +
                          profile.string() + " < " + in.string() + " > " + out.string() + " 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream f(out);
  std::vector<Json> answers;
  // With exceptions off, a line that is not JSON becomes a discarded value and still counts, so
  // stray output shows up in the size checks.
  for (std::string l; std::getline(f, l);) answers.push_back(Json::parse(l, nullptr, false));
  fs::remove(in);
  fs::remove(out);
  return answers;
}

// Returns void because the ASSERT macros need it; a failed one leaves only this function, and the
// calling test goes on.
void sql(const fs::path& file, const char* statements) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Answers are indexed in this order: 0 and 1 are the writes, 2 reads gold back, 3 runs frames, 4
// holds the log and 5 answers quit.
const char* kScript = R"({"cmd":"setPref","key":"gold","int":250}
{"cmd":"setPref","key":"StoryLevel","string":"4"}
{"cmd":"pref","key":"gold"}
{"cmd":"frames","n":5}
{"cmd":"log"}
{"cmd":"quit"}
)";

class ProfileSaveFailure : public ::testing::Test {
protected:
  // Clears the directory first, as an earlier run with the same process id may have left files in
  // it.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("rb_savefail_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// Each way the file refuses a write, set up before the game starts.
TEST_F(ProfileSaveFailure, TheDriverAnswersNotSavedTheValueLastsTheRunAndThePlayerIsToldOnce) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> setUp;
    const char* reason;
  };
  const Case cases[] = {
      // The table passes the layout check but refuses every insert.
      {"a CHECK constraint",
       [](const fs::path& f) {
         sql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival INTEGER, sval TEXT,"
                " CHECK (key = ''))");
       },
       "CHECK constraint failed"},
      {"an extra NOT NULL column",
       [](const fs::path& f) {
         // The extra column has no default, so an insert that does not name it would store NULL
         // and is refused.
         sql(f, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival INTEGER, sval TEXT,"
                " owner TEXT NOT NULL)");
       },
       "NOT NULL constraint failed"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own file, case1.db and then case2.db, because CREATE TABLE would fail
    // where the table exists.
    const fs::path profile = dir_ / ("case" + std::to_string(++n) + ".db");
    c.setUp(profile);
    const std::vector<Json> a = drive(kScript, profile);
    ASSERT_EQ(a.size(), 6u);
    for (int i : {0, 1}) {
      EXPECT_EQ(a[i]["ok"], false) << a[i];
      const std::string error = a[i].value("error", "");
      EXPECT_NE(error.find("did not reach " + profile.string()), std::string::npos) << error;
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_EQ(a[2]["value"], 250) << "the value is kept for this run";
    EXPECT_EQ(a[3]["ok"], true) << "the game goes on";
    int toasts = 0;
    // Both writes failed above, yet the log must hold this exact line once, not twice.
    for (const Json& l : a[4]["lines"])
      if (l.get<std::string>() == "toast: Progress cannot be saved to " + profile.string()) ++toasts;
    EXPECT_EQ(toasts, 1) << a[4];
  }
}

// Another program holds the file's write lock for the whole run.
TEST_F(ProfileSaveFailure, AFileLockedByAnotherProgramIsNotReportedAsSaved) {
  const fs::path profile = dir_ / "locked.db";
  // WAL mode is stored in the file, so it also applies to the game's connection. There an
  // exclusive transaction blocks other writers but not readers; in the default journal mode it
  // would block reading too.
  sql(profile, "PRAGMA journal_mode=WAL; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
               " ival INTEGER, sval TEXT)");
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(profile.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::vector<Json> a = drive(kScript, profile);
  // The lock is held until the game has exited, and released before the assertions so that a
  // failing one cannot skip it.
  sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  ASSERT_EQ(a.size(), 6u);
  EXPECT_EQ(a[0]["ok"], false) << a[0];
  EXPECT_NE(a[0].value("error", "").find("database is locked"), std::string::npos) << a[0];
  EXPECT_EQ(a[2]["value"], 250);
}

// A file the game may not write; root writes regardless, so the case needs an ordinary user.
TEST_F(ProfileSaveFailure, AReadOnlyFileIsNotReportedAsSaved) {
  if (::geteuid() == 0) GTEST_SKIP() << "running as root: a read-only file is still writable";
  const fs::path profile = dir_ / "readonly.db";
  sql(profile, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival INTEGER, sval TEXT)");
  // Replaces all permission bits, so the table has to be created first. TearDown can still delete
  // the file, since removal depends on the directory's permissions.
  fs::permissions(profile, fs::perms::owner_read);
  const std::vector<Json> a = drive(kScript, profile);
  ASSERT_EQ(a.size(), 6u);
  EXPECT_EQ(a[0]["ok"], false) << a[0];
  EXPECT_EQ(a[2]["value"], 250);
}

}  // namespace
