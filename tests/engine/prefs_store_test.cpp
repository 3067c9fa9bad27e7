/*
 * Checks that saved values survive closing, damaged files, full disks and a killed process. The
 * tests write through a PrefStore, then open the same path with another one, or read the raw bytes
 * beside it, to see what really reached the disk. Each fixture test has a temporary directory of
 * its own, which also receives the files the store moves aside. Two tests need a separate process,
 * since a file size limit or a kill signal would take the test run with it. The last test covers
 * the default path and works on the process environment instead.
 */
#include "engine/prefs/PrefStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <set>

#include "engine/core/Log.h"

namespace rb {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so tests that depend on content check the
// size as well.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The same seed gives the same bytes on any platform, so a test can produce the expected content
// again instead of keeping it.
std::string randomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
  return bytes;
}

// Runs SQL on a file directly, to build profiles the store did not write.
void runSql(const std::string& path, const char* sql) {
  // SQLite may hand back a connection even when opening fails, and it leaves the error text null
  // on success, hence the check before printing it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The directory is new for each test and removed afterwards, with any logs and moved files in it.
class PrefStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    takeLogLines();
    // mkdtemp replaces the six X in place, so this must be a writable array and not a string
    // literal.
    char pattern[] = "/tmp/rb-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/profile.db";
  }
  void TearDown() override {
    std::error_code ec;
    // The overload with an error code does not throw, so a failed clean-up cannot end the test
    // run.
    fs::remove_all(dir_, ec);
  }
  // Files moved aside, without their "-wal" and "-shm" companions.
  std::vector<std::string> brokenFiles() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      // rfind from position 0 matches at the very start or not at all, which makes it a prefix
      // test.
      if (name.rfind("profile.db.broken-", 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-shm")) {
        out.push_back(e.path().string());
      }
    }
    return out;
  }

  std::string dir_;
  std::string path_;
};

struct Written {
  std::string key;
  // Decides which setter a test calls; text is ignored when a number is present.
  std::optional<int> number;  // else text
  std::string text;
};

TEST_F(PrefStoreTest, ValuesSurviveCloseAndReopen) {
  // Picked for their edges: both ends of the int range, empty key and text, quotes and SQL that
  // must stay plain data, keys that differ just in case. The text with a NUL is built with its
  // length, as a plain literal would stop at the "a".
  const std::vector<Written> values = {
      {"wins", 12, ""},
      {"debt", -7, ""},
      {"lowest", INT_MIN, ""},
      {"highest", INT_MAX, ""},
      {"zero", 0, ""},
      {"name", std::nullopt, "Stick \"Bob\" O'Hara"},
      {"empty", std::nullopt, ""},
      {"utf8", std::nullopt, "Klinge \xE2\x80\x94 \xE5\x88\x80 \xF0\x9F\x97\xA1"},
      {"sql", std::nullopt, "'; DROP TABLE prefs; --"},
      {"nul", std::nullopt, std::string("a\0b", 3)},
      {"key with ';' and \"quotes\"", 5, ""},
      {"Score", 1, ""},
      {"score", 2, ""},
      {"SCORE", std::nullopt, "three"},
      {"", 99, ""},
  };
  {
    PrefStore store;
    // Starts out filled, so the check below shows that a successful open clears it.
    std::string message = "untouched";
    ASSERT_TRUE(store.open(path_, &message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(store.path(), path_);
    for (const Written& w : values) {
      if (w.number) store.setInt(w.key, *w.number);
      else store.setString(w.key, w.text);
    }
  }
  // The first store went out of scope without an explicit close, so its destructor must have
  // released the file with the values in it.
  PrefStore store;
  ASSERT_TRUE(store.open(path_));
  for (const Written& w : values) {
    SCOPED_TRACE(w.key);
    EXPECT_TRUE(store.hasKey(w.key));
    // Reading with the wrong type does not convert: a text reads as 0 and a number as an empty
    // text.
    EXPECT_EQ(store.getInt(w.key), w.number.value_or(0));
    EXPECT_EQ(store.getString(w.key), w.number ? "" : w.text);
  }
  const std::vector<PrefStore::Entry> all = store.all();
  ASSERT_EQ(all.size(), values.size());
  // A std::set orders keys by their bytes, the order all() has to deliver: the empty key first,
  // then "SCORE" before "Score" before "score".
  std::set<std::string> sortedKeys;
  for (const Written& w : values) sortedKeys.insert(w.key);
  auto expected = sortedKeys.begin();
  for (const PrefStore::Entry& e : all) EXPECT_EQ(e.key, *expected++);
  EXPECT_TRUE(takeLogLines().empty());
  EXPECT_TRUE(brokenFiles().empty());
}

// A close leaves every value in the file itself and the log started with one page, so the next
// run's first save appends to that log instead of creating it again (two disk syncs at start).
TEST_F(PrefStoreTest, AClosedProfileIsWholeInItsFileAndTheNextSaveAppendsToItsLog) {
  {
    PrefStore store;
    ASSERT_TRUE(store.open(path_));
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(store.setInt("k" + std::to_string(i), i));
    ASSERT_TRUE(store.setString("name", "Bob"));
  }
  const std::string fileOnly = dir_ + "/file-only.db";
  // Copied without the "-wal" file, so anything still waiting in the log would be missing from the
  // copy.
  fs::copy_file(path_, fileOnly);
  {
    PrefStore copy;
    ASSERT_TRUE(copy.open(fileOnly));
    EXPECT_EQ(copy.getInt("k39"), 39) << "the log was folded into the file";
    EXPECT_EQ(copy.getString("name"), "Bob");
  }
  // Sizes from SQLite's log format: one page takes 32 + 24 + 4096 = 4152 bytes.
  constexpr size_t kWalHeader = 32, kFrameHeader = 24, kPage = 4096;
  const std::string log = readBytes(path_ + "-wal");
  EXPECT_EQ(log.size(), kWalHeader + kFrameHeader + kPage) << "one page in a fresh log";

  PrefStore store;
  ASSERT_TRUE(store.open(path_));
  EXPECT_EQ(store.getInt("k39"), 39);
  ASSERT_TRUE(store.setInt("numLvlPlayer", 1));
  const std::string after = readBytes(path_ + "-wal");
  ASSERT_GT(after.size(), log.size()) << "the save went to the log";
  // SQLite writes new salts and a new sequence number into the header when it starts a log over,
  // so equal bytes mean the save was appended.
  EXPECT_EQ(after.substr(0, kWalHeader), log.substr(0, kWalHeader)) << "the log was not started over";
  store.close();
  // Opening again proves that the appended save can be read back, not merely that the log grew.
  ASSERT_TRUE(store.open(path_));
  EXPECT_EQ(store.getInt("numLvlPlayer"), 1);
  EXPECT_TRUE(takeLogLines().empty());
}

TEST_F(PrefStoreTest, OpeningAnotherProfileReplacesTheValues) {
  // Neither folder exists yet, so opening has to create them.
  const std::string other = dir_ + "/nested/deeper/other.db";
  PrefStore store;
  ASSERT_TRUE(store.open(path_));
  store.setInt("coins", 40);
  ASSERT_TRUE(store.open(other));
  EXPECT_EQ(store.path(), other);
  // The values of the first profile must leave memory, and the text saved here under the same key
  // must not reach the first file.
  EXPECT_FALSE(store.hasKey("coins"));
  store.setString("coins", "other");
  ASSERT_TRUE(store.open(path_));
  EXPECT_EQ(store.getInt("coins"), 40);
  store.close();
  // A closed store forgets its values and its path.
  EXPECT_FALSE(store.hasKey("coins"));
  EXPECT_EQ(store.path(), "");
}

// A row of writes to one key and what each way of reading must give after the last of them.
struct TypeCase {
  const char* name;
  std::vector<Written> writes;  // all under key "k"
  bool isInt;
  int intValue;
  std::string text;
};

TEST_F(PrefStoreTest, KeyHoldsOneValueOfOneType) {
  const std::vector<TypeCase> cases = {
      {"int read as text", {{"k", 3, ""}}, true, 3, ""},
      {"text read as int", {{"k", std::nullopt, "42"}}, false, 0, "42"},
      {"text replaced by int", {{"k", std::nullopt, "x"}, {"k", -5, ""}}, true, -5, ""},
      {"int replaced by text", {{"k", 9, ""}, {"k", std::nullopt, "nine"}}, false, 0, "nine"},
      {"int replaced by empty text", {{"k", 9, ""}, {"k", std::nullopt, ""}}, false, 0, ""},
      {"back and forth", {{"k", 1, ""}, {"k", std::nullopt, "a"}, {"k", 0, ""}}, true, 0, ""},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(path_);
    // Run twice, on the live store and on a reopened one, so memory and file are held to the same
    // rules: the last write decides value and type, and the key appears once.
    auto check = [&](const PrefStore& store) {
      EXPECT_TRUE(store.hasKey("k"));
      EXPECT_EQ(store.getInt("k"), c.intValue);
      EXPECT_EQ(store.getString("k"), c.text);
      const auto all = store.all();
      ASSERT_EQ(all.size(), 1u);
      EXPECT_EQ(all[0].isInt, c.isInt);
      EXPECT_EQ(all[0].intValue, c.intValue);
      EXPECT_EQ(all[0].text, c.text);
    };
    {
      PrefStore store;
      ASSERT_TRUE(store.open(path_));
      for (const Written& w : c.writes) {
        if (w.number) store.setInt(w.key, *w.number);
        else store.setString(w.key, w.text);
      }
      check(store);
    }
    PrefStore reopened;
    ASSERT_TRUE(reopened.open(path_));
    check(reopened);
  }
}

TEST_F(PrefStoreTest, AbsentKeysReadZeroAndEmpty) {
  // Never opened: such a store must answer like one whose key is missing.
  PrefStore inMemory;
  PrefStore onDisk;
  ASSERT_TRUE(onDisk.open(path_));
  onDisk.setInt("wins", 3);
  onDisk.setString("name", "Bob");
  for (const PrefStore* store : {&inMemory, &onDisk}) {
    // The last two differ from the stored keys in case alone and must not match them.
    for (const char* key : {"missing", "", "Wins", "NAME"}) {
      SCOPED_TRACE(key);
      EXPECT_FALSE(store->hasKey(key));
      EXPECT_EQ(store->getInt(key), 0);
      EXPECT_EQ(store->getString(key), "");
    }
  }
  EXPECT_TRUE(inMemory.all().empty());
}

// A named way to put a certain file at the profile's path. The test for usable files uses it as
// well.
struct BadFile {
  const char* name;
  std::function<void(const std::string& path)> make;
};

std::vector<BadFile> badFiles() {
  return {
      {"random bytes", [](const std::string& p) { writeBytes(p, randomBytes(5000, 7)); }},
      {"SQLite header then garbage",
       [](const std::string& p) {
         // The length 16 takes in the closing NUL, which is part of SQLite's header text, so the
         // file passes for a database until its content is read.
         writeBytes(p, std::string("SQLite format 3\0", 16) + randomBytes(8192, 8));
       }},
      {"unrelated table",
       [](const std::string& p) {
         runSql(p, "CREATE TABLE scores(player TEXT, points INTEGER);"
                   "INSERT INTO scores VALUES('bob', 3);");
       }},
      {"prefs table of another layout",
       [](const std::string& p) {
         runSql(p, "CREATE TABLE prefs(name TEXT, value BLOB); INSERT INTO prefs VALUES('a', 1);");
       }},
      {"damaged data pages",
       [](const std::string& p) {
         {
           PrefStore store;
           ASSERT_TRUE(store.open(p));
           // Enough entries to fill several pages, as the damage below needs more than three.
           for (int i = 0; i < 400; ++i) store.setString("key" + std::to_string(i), "value value");
         }
         std::string bytes = readBytes(p);
         ASSERT_GT(bytes.size(), 3 * 4096u);
         // Replaces the second and third page of 4096 bytes. The first stays whole, so the file
         // still opens with a proper prefs table and fails when the data is read.
         bytes.replace(4096, 8192, randomBytes(8192, 9));
         writeBytes(p, bytes);
       }},
  };
}

TEST_F(PrefStoreTest, UnreadableFileIsMovedAsideAndAFreshProfileStarts) {
  for (const BadFile& bad : badFiles()) {
    SCOPED_TRACE(bad.name);
    // Cleared for each case, so the one moved file counted below belongs to this case.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    bad.make(path_);
    // Taken before the store sees the file; the copy set aside must match it byte for byte.
    const std::string original = readBytes(path_);
    takeLogLines();

    PrefStore store;
    std::string message;
    // Opening succeeds although the old file was unusable, because a fresh profile takes its
    // place.
    ASSERT_TRUE(store.open(path_, &message));
    const std::vector<std::string> aside = brokenFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(contains(aside[0], path_ + ".broken-"));
    EXPECT_EQ(readBytes(aside[0]), original);
    const std::vector<std::string> lines = takeLogLines();
    // One line names both the old path and the new one, and the caller gets the same text in its
    // message.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(contains(lines[0], path_ + " "));
    EXPECT_TRUE(contains(lines[0], aside[0]));
    EXPECT_EQ(message, lines[0]);

    EXPECT_TRUE(store.all().empty());
    store.setInt("wins", 4);
    store.close();
    // The fresh profile must itself be readable, or this open would move a second file aside.
    ASSERT_TRUE(store.open(path_));
    EXPECT_EQ(store.getInt("wins"), 4);
    EXPECT_EQ(brokenFiles().size(), 1u);
    EXPECT_TRUE(takeLogLines().empty());
  }
}

// A foreign database in WAL mode whose tables still sit in its log: checking it must not fold
// the log into the file, or the copy kept aside is no longer what the device held.
TEST_F(PrefStoreTest, AnUnreadableFileIsMovedAsideWithItsLogUntouched) {
  const std::string source = dir_ + "/source.db";
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(source.c_str(), &writer), SQLITE_OK);
  // With automatic checkpoints off, the new table stays in the log and is not copied into the main
  // file.
  ASSERT_EQ(sqlite3_exec(writer,
                         "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                         "CREATE TABLE notes(x); INSERT INTO notes VALUES('kept in the log');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  // Copied while the writer is open: the table exists only in the log.
  fs::copy_file(source, path_);
  // Closing the last connection folds the log into the file and deletes it, so the copies must be
  // made before sqlite3_close.
  fs::copy_file(source + "-wal", path_ + "-wal");
  sqlite3_close(writer);
  const std::string file = readBytes(path_);
  const std::string log = readBytes(path_ + "-wal");
  // An empty log would let the comparison below pass without proving anything.
  ASSERT_GT(log.size(), 0u);

  PrefStore store;
  std::string message;
  ASSERT_TRUE(store.open(path_, &message));
  // This reason shows the log was read: without it the file has no tables at all, and such a file
  // is accepted as an empty profile.
  EXPECT_TRUE(contains(message, "no prefs table")) << message;
  const std::vector<std::string> aside = brokenFiles();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readBytes(aside[0]), file);
  // The log moves along under the matching name, so the copy can still be opened as a whole.
  EXPECT_EQ(readBytes(aside[0] + "-wal"), log);
  EXPECT_TRUE(store.setInt("wins", 1)) << "the fresh profile takes writes";
}

TEST_F(PrefStoreTest, EachUnreadableFileGetsItsOwnAsideName) {
  // The files are spoiled in quick succession, so their new names must differ even when made
  // within the same moment.
  for (unsigned i = 0; i < 3; ++i) {
    writeBytes(path_, randomBytes(3000, 100 + i));
    PrefStore store;
    ASSERT_TRUE(store.open(path_));
  }
  const std::vector<std::string> aside = brokenFiles();
  ASSERT_EQ(aside.size(), 3u);
  std::set<std::string> contents;
  for (const std::string& f : aside) contents.insert(readBytes(f));
  // Compared as a set, since a directory lists its files in no fixed order.
  EXPECT_EQ(contents, (std::set<std::string>{randomBytes(3000, 100), randomBytes(3000, 101),
                                             randomBytes(3000, 102)}));
}

TEST_F(PrefStoreTest, UsableFilesAreKept) {
  // SQLite treats an empty file as an empty database, and setting user_version writes a header
  // without a table. A foreign table does no harm as long as the prefs table is there.
  const std::vector<BadFile> usable = {
      {"zero-length file", [](const std::string& p) { writeBytes(p, ""); }},
      {"SQLite file without tables", [](const std::string& p) { runSql(p, "PRAGMA user_version=3"); }},
      {"profile with an extra table",
       [](const std::string& p) {
         {
           PrefStore store;
           ASSERT_TRUE(store.open(p));
           store.setInt("old", 11);
         }
         runSql(p, "CREATE TABLE notes(t TEXT)");
       }},
  };
  for (const BadFile& file : usable) {
    SCOPED_TRACE(file.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file.make(path_);
    takeLogLines();
    {
      PrefStore store;
      std::string message;
      ASSERT_TRUE(store.open(path_, &message));
      EXPECT_EQ(message, "");
      store.setInt("new", 5);
    }
    PrefStore store;
    ASSERT_TRUE(store.open(path_));
    EXPECT_EQ(store.getInt("new"), 5);
    EXPECT_TRUE(brokenFiles().empty());
    EXPECT_TRUE(takeLogLines().empty());
  }
  // The directory still holds the last case, whose "old" value was saved before the extra table
  // was added; that case must therefore stay last.
  PrefStore store;
  ASSERT_TRUE(store.open(path_));
  EXPECT_EQ(store.getInt("old"), 11);
}

TEST_F(PrefStoreTest, WithoutAnyProfileTheStoreWorksInMemory) {
  writeBytes(dir_ + "/plainfile", "x");
  fs::create_directories(dir_ + "/folder.db");
  // Two paths that can never become a file: one has a plain file where a folder is needed, the
  // other is itself a folder.
  for (const std::string& path : {dir_ + "/plainfile/profile.db", dir_ + "/folder.db"}) {
    SCOPED_TRACE(path);
    takeLogLines();
    PrefStore store;
    std::string message;
    // False says that nothing will be saved; the store still takes and returns values for this
    // run.
    EXPECT_FALSE(store.open(path, &message));
    EXPECT_TRUE(contains(message, path));
    EXPECT_EQ(store.path(), "");
    const std::vector<std::string> lines = takeLogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], message);
    store.setInt("wins", 2);
    store.setString("name", "Bob");
    EXPECT_EQ(store.getInt("wins"), 2);
    EXPECT_EQ(store.getString("name"), "Bob");
  }
  // Whatever stands in the way is left as it was and not moved aside like a broken profile.
  EXPECT_TRUE(fs::is_directory(dir_ + "/folder.db"));
  EXPECT_EQ(readBytes(dir_ + "/plainfile"), "x");
  EXPECT_FALSE(PrefStore().open(""));
}

// Runs in a child: the file size limit makes large writes fail like a full disk.
void writePastFileSizeLimit(const std::string& path) {
  // _Exit skips destructors and exit handlers, so the child ends at once with its code and the
  // reason on stderr.
  auto fail = [](const char* why) {
    std::fprintf(stderr, "%s\n", why);
    std::_Exit(1);
  };
  // By default this signal kills the process; ignored, the write call fails with an error that the
  // store can handle.
  signal(SIGXFSZ, SIG_IGN);
  PrefStore store;
  if (!store.open(path)) fail("open failed");
  std::vector<std::string> told;
  store.setOnSaveFailure([&](const std::string& where) { told.push_back(where); });
  // Saved before the limit is set, so the parent can check that later failures did not harm it.
  if (!store.setInt("kept", 1)) fail("a good write answered false");
  takeLogLines();
  const rlimit limit{256 * 1024, 256 * 1024};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) fail("setrlimit failed");
  // 1 MiB against a limit of 256 KiB: it fits in neither the database nor its log, while small
  // values still do.
  const std::string big(1024 * 1024, 'x');
  if (store.setString("big", big)) fail("a failed write answered true");
  store.setString("big2", big);
  // A value that could not be saved must still be returned for the rest of the run.
  if (store.getString("big") != big || store.getString("big2") != big) fail("lost in memory");
  std::vector<std::string> lines = takeLogLines();
  // Just the first of a row of failures is logged and told to the callback, so a full disk does
  // not flood either.
  if (lines.size() != 1) fail("expected one line for two failed writes");
  if (!contains(lines[0], "'big'") || !contains(lines[0], path)) fail(lines[0].c_str());
  if (told.size() != 1 || told[0] != path) fail("the player is told once, with the file");
  // A save that works ends the row of failures, and the log says so once.
  if (!store.setInt("small", 7)) fail("the write after recovery answered false");
  lines = takeLogLines();
  if (lines.size() != 1 || !contains(lines[0], "works again")) fail("no recovery line");
  std::_Exit(0);
}

TEST_F(PrefStoreTest, FailedWritesAreReportedAndKeptInMemory) {
  // Runs in a child process, so the limit and the ignored signal do not touch the other tests.
  EXPECT_EXIT(writePastFileSizeLimit(path_), ::testing::ExitedWithCode(0), "");
  PrefStore store;
  ASSERT_TRUE(store.open(path_));
  EXPECT_EQ(store.getInt("kept"), 1);
  EXPECT_EQ(store.getInt("small"), 7);
  // The large values lived in the child's memory alone; the later save that worked did not write
  // them after all.
  EXPECT_FALSE(store.hasKey("big"));
  EXPECT_FALSE(store.hasKey("big2"));
  EXPECT_TRUE(brokenFiles().empty());
}

// Runs in a child until killed: writes a rising counter and reports each
// value on the pipe once both writes have returned.
[[noreturn]] void writeCounterForever(const std::string& path, int pipeOut) {
  PrefStore store;
  if (!store.open(path)) std::_Exit(3);
  // Goes on from the stored value, so the counter keeps rising over the rounds and a lost write
  // would show as a step back.
  int n = store.getInt("counter");
  for (;;) {
    ++n;
    // The number is saved before its text, so a kill between the two can leave the text one behind
    // but never ahead.
    store.setInt("counter", n);
    store.setString("counter_text", std::to_string(n));
    // Reported after both calls have returned: from here on the value counts as saved.
    if (write(pipeOut, &n, sizeof n) != sizeof n) std::_Exit(4);
  }
}

// The last value the child acknowledged before it died, or -1.
int lastAcknowledged(int pipeIn) {
  // Reading ends when the last writing end is closed, so the parent has to close its own copy
  // before calling this, or it would wait forever.
  int last = -1;
  int value = 0;
  while (read(pipeIn, &value, sizeof value) == sizeof value) last = value;
  return last;
}

// Kills a writing process at a random moment, 30 times on the same file, and checks each time that
// what it had reported is still there.
TEST_F(PrefStoreTest, KilledWriterLosesNoAcknowledgedWrite) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delayUs(0, 20000);
  int intFloor = 0;  // what the file must hold at least
  int textFloor = 0;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      // Does not return, so the child never runs the parent's part of the loop.
      writeCounterForever(path_, fds[1]);
    }
    ::close(fds[1]);
    // Up to 20 ms, so the kill can hit the opening of the store as well as a save.
    usleep(static_cast<useconds_t>(delayUs(rng)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that ended by itself, with code 3 or 4, failed to open the store or to report and
    // was not killed while writing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    const int acked = lastAcknowledged(fds[0]);
    ::close(fds[0]);
    // A child killed before its first report gives -1, and the floor of the earlier rounds stays.
    intFloor = std::max(intFloor, acked);
    textFloor = std::max(textFloor, acked);

    // Opens what the killed process left behind, including a log that was never closed.
    PrefStore store;
    ASSERT_TRUE(store.open(path_));
    const int counter = store.getInt("counter");
    const std::string text = store.getString("counter_text");
    int textValue = 0;
    // No text yet is fine as long as none was ever reported or seen.
    if (text.empty()) {
      EXPECT_EQ(textFloor, 0);
    } else {
      ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), textValue).ec, std::errc());
    }
    EXPECT_GE(counter, intFloor);
    // If 41 was reported, the file may hold 42, saved but not yet reported, and the text may be 41
    // or 42. 43 is impossible, as the child reports 42 first.
    EXPECT_LE(counter, intFloor + 1);  // at most one write that was not yet acknowledged
    EXPECT_GE(textValue, textFloor);
    EXPECT_LE(textValue, counter);
    // What was read once must not vanish later either, so the values found become the new floor,
    // reported or not.
    intFloor = counter;
    textFloor = textValue;
    EXPECT_TRUE(brokenFiles().empty());
    EXPECT_TRUE(takeLogLines().empty());
  }
  // Guards against 30 rounds in which the kill came before anything was saved.
  EXPECT_GT(intFloor, 0);
}

struct EnvCase {
  const char* xdg;  // nullptr: unset
  const char* home;
  const char* expected;
};

TEST(PrefStoreDefaultPath, FollowsXdgDataHomeThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // Copied into strings, because setenv may invalidate the pointers that getenv returned.
  const std::optional<std::string> savedXdg = oldXdg ? std::optional<std::string>(oldXdg) : std::nullopt;
  const std::optional<std::string> savedHome = oldHome ? std::optional<std::string>(oldHome) : std::nullopt;
  // A trailing slash must not be doubled. An empty or relative XDG_DATA_HOME counts as unset, and
  // the path falls back to the home folder.
  const std::vector<EnvCase> cases = {
      {"/data", "/home/p", "/data/ragblade/profile.db"},
      {"/data/", "/home/p", "/data/ragblade/profile.db"},
      {nullptr, "/home/p", "/home/p/.local/share/ragblade/profile.db"},
      {"", "/home/p", "/home/p/.local/share/ragblade/profile.db"},
      {"relative/dir", "/home/p", "/home/p/.local/share/ragblade/profile.db"},
  };
  for (const EnvCase& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
    else unsetenv("XDG_DATA_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(PrefStore::defaultPath(), c.expected);
  }
  // The environment belongs to the whole process, so both variables are put back for the tests
  // that run later, and removed if they were not set before.
  if (savedXdg) setenv("XDG_DATA_HOME", savedXdg->c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  if (savedHome) setenv("HOME", savedHome->c_str(), 1);
  else unsetenv("HOME");
}

}  // namespace
}  // namespace rb
