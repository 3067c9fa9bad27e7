#include "engine/prefs/PrefStore.h"

#include <sqlite3.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

#include "engine/core/Log.h"

namespace rb {
namespace {

namespace fs = std::filesystem;

constexpr int kKindInt = 0;
constexpr int kKindText = 1;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, ival INTEGER, sval TEXT)";
constexpr const char* kPutInt =
    "INSERT INTO prefs(key, kind, ival, sval) VALUES(?1, 0, ?2, NULL) "
    "ON CONFLICT(key) DO UPDATE SET kind = 0, ival = excluded.ival, sval = NULL";
constexpr const char* kPutText =
    "INSERT INTO prefs(key, kind, ival, sval) VALUES(?1, 1, NULL, ?2) "
    "ON CONFLICT(key) DO UPDATE SET kind = 1, ival = NULL, sval = excluded.sval";

using Outcome = PrefStore::Outcome;

// Codes that mean the bytes are not a usable database, as opposed to the file
// being locked, missing permissions or the disk failing.
bool isDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

Outcome failure(sqlite3* db, int code, std::string* why) {
  *why = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  return isDamage(code) ? Outcome::Broken : Outcome::Failed;
}

std::string columnText(sqlite3_stmt* stmt, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
  if (!text) return {};
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, col)));
}

// Owns a statement for the length of one check.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement() = default;
  ~Statement() { sqlite3_finalize(stmt); }
};

struct SchemaFacts {
  bool empty = true;      // no tables, indexes or views at all
  bool hasPrefs = false;  // a table named prefs
};

Outcome readSchema(sqlite3* db, SchemaFacts* facts, std::string* why) {
  Statement s;
  int rc = sqlite3_prepare_v2(db, "SELECT type, name FROM sqlite_master", -1, &s.stmt, nullptr);
  if (rc != SQLITE_OK) return failure(db, rc, why);
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    facts->empty = false;
    if (columnText(s.stmt, 0) == "table" && sqlite3_stricmp(columnText(s.stmt, 1).c_str(), "prefs") == 0) {
      facts->hasPrefs = true;
    }
  }
  return rc == SQLITE_DONE ? Outcome::Ok : failure(db, rc, why);
}

Outcome quickCheck(sqlite3* db, std::string* why) {
  Statement s;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s.stmt, nullptr);
  if (rc != SQLITE_OK) return failure(db, rc, why);
  rc = sqlite3_step(s.stmt);
  if (rc != SQLITE_ROW) return failure(db, rc, why);
  const std::string first = columnText(s.stmt, 0);
  if (first == "ok") return Outcome::Ok;
  *why = "integrity check failed: " + first;
  return Outcome::Broken;
}

// The prefs table must have the columns the statements use, with key as the
// only primary key column and declared TEXT.
Outcome checkColumns(sqlite3* db, std::string* why) {
  Statement s;
  int rc = sqlite3_prepare_v2(db, "SELECT name, type, pk FROM pragma_table_info('prefs')", -1,
                              &s.stmt, nullptr);
  if (rc != SQLITE_OK) return failure(db, rc, why);
  bool key = false, kind = false, ival = false, sval = false;
  int pkColumns = 0;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    const std::string name = columnText(s.stmt, 0);
    const bool isPk = sqlite3_column_int(s.stmt, 2) != 0;
    pkColumns += isPk ? 1 : 0;
    if (name == "key") key = isPk && sqlite3_stricmp(columnText(s.stmt, 1).c_str(), "TEXT") == 0;
    kind = kind || name == "kind";
    ival = ival || name == "ival";
    sval = sval || name == "sval";
  }
  if (rc != SQLITE_DONE) return failure(db, rc, why);
  if (key && kind && ival && sval && pkColumns == 1) return Outcome::Ok;
  *why = "its prefs table has a different layout";
  return Outcome::Broken;
}

Outcome inspect(sqlite3* db, std::string* why) {
  SchemaFacts facts;
  Outcome out = readSchema(db, &facts, why);
  if (out != Outcome::Ok) return out;
  out = quickCheck(db, why);
  if (out != Outcome::Ok || facts.empty) return out;
  if (!facts.hasPrefs) {
    *why = "it holds other tables but no prefs table";
    return Outcome::Broken;
  }
  return checkColumns(db, why);
}

Outcome exec(sqlite3* db, const char* sql, std::string* why) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? Outcome::Ok : failure(db, rc, why);
}

Outcome journalToWal(sqlite3* db, std::string* why) {
  Statement s;
  int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &s.stmt, nullptr);
  if (rc != SQLITE_OK) return failure(db, rc, why);
  rc = sqlite3_step(s.stmt);
  if (rc != SQLITE_ROW) return failure(db, rc, why);
  const std::string mode = columnText(s.stmt, 0);
  if (sqlite3_stricmp(mode.c_str(), "wal") != 0) {
    logLine("prefs: the profile stays in journal mode '" + mode + "' (WAL not available)");
  }
  return Outcome::Ok;
}

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// "<path>.broken-YYYYMMDD-HHMMSS", with "-2", "-3", ... when that name is taken.
std::string asideName(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + ".broken-" + stamp;
  std::string name = base;
  for (int n = 2; exists(name) || exists(name + "-wal"); ++n) name = base + "-" + std::to_string(n);
  return name;
}

// Moves the file, its write-ahead log and its shared-memory index aside, as they were.
bool moveAside(const std::string& path, std::string* aside, std::string* why) {
  *aside = asideName(path);
  std::error_code ec;
  fs::rename(path, *aside, ec);
  if (ec) {
    *why = "cannot move it aside to " + *aside + ": " + ec.message();
    return false;
  }
  if (exists(path + "-wal")) fs::rename(path + "-wal", *aside + "-wal", ec);
  if (ec) {
    *why = "cannot move its log aside to " + *aside + "-wal: " + ec.message();
    return false;
  }
  if (exists(path + "-shm")) fs::rename(path + "-shm", *aside + "-shm", ec);
  if (ec) {
    *why = "cannot move its index aside to " + *aside + "-shm: " + ec.message();
    return false;
  }
  return true;
}

// The text stays owned by the caller until the statement is reset.
int bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

int clampToInt(sqlite3_int64 v) {
  if (v < INT_MIN) return INT_MIN;
  if (v > INT_MAX) return INT_MAX;
  return static_cast<int>(v);
}

std::string homeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  const passwd* pw = getpwuid(getuid());
  return pw && pw->pw_dir ? pw->pw_dir : "";
}

}  // namespace

PrefStore::PrefStore() = default;

PrefStore::~PrefStore() { close(); }

bool PrefStore::open(const std::string& path, std::string* message) {
  close();
  std::string note;
  std::string why;
  bool ok = false;
  if (path.empty()) {
    why = "no path given";
  } else {
    const fs::path folder = fs::path(path).parent_path();
    std::error_code ec;
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) {
      why = "cannot create folder " + folder.string() + ": " + ec.message();
    } else {
      ok = openFile(path, &why);
    }
  }
  if (!ok) {
    note = "prefs: cannot open profile " + (path.empty() ? std::string("''") : path) + " (" + why +
           "); progress is kept in memory for this run only";
    logLine(note);
  } else if (!why.empty()) {
    note = why;  // a file was moved aside; openFile already logged it
  }
  if (message) *message = note;
  return ok;
}

bool PrefStore::openFile(const std::string& path, std::string* why) {
  std::string reason;
  Outcome out = attach(path, &reason);
  if (out == Outcome::Broken) {
    std::string aside;
    std::string moveError;
    if (!moveAside(path, &aside, &moveError)) {
      *why = reason + "; " + moveError;
      return false;
    }
    *why = "prefs: profile " + path + " was unreadable (" + reason + "); moved it to " + aside +
           " and started a fresh profile";
    logLine(*why);
    out = attach(path, &reason);
  }
  if (out == Outcome::Ok) return true;
  *why = reason;
  return false;
}

// Opens, checks, configures and loads the file; leaves the store closed unless Ok.
PrefStore::Outcome PrefStore::attach(const std::string& path, std::string* why) {
  path_ = path;
  Outcome out = Outcome::Failed;
  const int rc =
      sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    out = failure(db_, rc, why);
  } else {
    sqlite3_busy_timeout(db_, 2000);
    // Until the file has passed its checks, closing must not fold its log into it or delete
    // the log: a damaged profile is moved aside exactly as the player's device left it.
    keepFilesOnClose(true);
    out = inspect(db_, why);
    if (out == Outcome::Ok) keepFilesOnClose(false);
    // A read-only profile still loads; its writes fail and are reported.
    const bool readOnly = sqlite3_db_readonly(db_, "main") == 1;
    if (out == Outcome::Ok && readOnly) logLine("prefs: profile " + path + " is read-only");
    if (out == Outcome::Ok && !readOnly) out = journalToWal(db_, why);
    if (out == Outcome::Ok && !readOnly) out = exec(db_, "PRAGMA synchronous=NORMAL", why);
    if (out == Outcome::Ok && !readOnly) out = exec(db_, kCreateTable, why);
    if (out == Outcome::Ok) out = loadAll(why) ? Outcome::Ok : Outcome::Failed;
  }
  if (out != Outcome::Ok) close();
  return out;
}

bool PrefStore::loadAll(std::string* why) {
  int rc = sqlite3_prepare_v3(db_, kPutInt, -1, SQLITE_PREPARE_PERSISTENT, &putInt_, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_prepare_v3(db_, kPutText, -1, SQLITE_PREPARE_PERSISTENT, &putText_, nullptr);
  }
  if (rc != SQLITE_OK) {
    *why = sqlite3_errmsg(db_);
    return false;
  }
  Statement s;
  rc = sqlite3_prepare_v2(db_, "SELECT key, kind, ival, sval FROM prefs", -1, &s.stmt, nullptr);
  if (rc != SQLITE_OK) {
    *why = sqlite3_errmsg(db_);
    return false;
  }
  int skipped = 0;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    const int kind = sqlite3_column_int(s.stmt, 1);
    if (sqlite3_column_type(s.stmt, 0) == SQLITE_NULL || (kind != kKindInt && kind != kKindText)) {
      ++skipped;
      continue;
    }
    Value& v = values_[columnText(s.stmt, 0)];
    v.isInt = kind == kKindInt;
    v.intValue = v.isInt ? clampToInt(sqlite3_column_int64(s.stmt, 2)) : 0;
    v.text = v.isInt ? std::string() : columnText(s.stmt, 3);
  }
  if (rc != SQLITE_DONE) {
    *why = sqlite3_errmsg(db_);
    return false;
  }
  if (skipped > 0) {
    logLine("prefs: ignored " + std::to_string(skipped) + " rows of unknown kind in " + path_);
  }
  return true;
}

void PrefStore::keepFilesOnClose(bool keep) {
  int on = keep ? 1 : 0;
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, on, nullptr);
  sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &on);
}

// Folds the log into the file, as a close does, then starts the log afresh with one page and keeps
// it: the next run's first save appends to a log that already exists with its header on disk,
// instead of creating it again with a file sync and a folder sync in the middle of loading a scene.
// Any step that fails leaves the usual close to do its work; nothing written is at stake here.
void PrefStore::leaveLogStarted() {
  if (!db_ || !putInt_ || sqlite3_db_readonly(db_, "main") == 1) return;
  if (sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK) return;
  int version = 0;
  {
    Statement s;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &s.stmt, nullptr) != SQLITE_OK ||
        sqlite3_step(s.stmt) != SQLITE_ROW)
      return;
    version = sqlite3_column_int(s.stmt, 0);
  }
  // Writing the header field back as it is changes nothing but puts one page in the new log,
  // which the size limit cuts down to that page.
  const std::string same = "PRAGMA journal_size_limit=0; PRAGMA user_version=" + std::to_string(version);
  if (sqlite3_exec(db_, same.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return;
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

void PrefStore::close() {
  leaveLogStarted();
  sqlite3_finalize(putInt_);
  sqlite3_finalize(putText_);
  putInt_ = putText_ = nullptr;
  sqlite3_close(db_);
  db_ = nullptr;
  values_.clear();
  path_.clear();
  failedWrites_ = 0;
}

const std::string& PrefStore::path() const { return path_; }

int PrefStore::getInt(const std::string& key) const {
  const auto it = values_.find(key);
  return it != values_.end() && it->second.isInt ? it->second.intValue : 0;
}

std::string PrefStore::getString(const std::string& key) const {
  const auto it = values_.find(key);
  return it != values_.end() && !it->second.isInt ? it->second.text : std::string();
}

bool PrefStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

bool PrefStore::setInt(const std::string& key, int value) {
  Value& v = values_[key];
  v.isInt = true;
  v.intValue = value;
  v.text.clear();
  if (!putInt_) return false;
  int rc = bindText(putInt_, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(putInt_, 2, value);
  return save(putInt_, key, rc);
}

bool PrefStore::setString(const std::string& key, const std::string& value) {
  Value& v = values_[key];
  v.isInt = false;
  v.intValue = 0;
  v.text = value;
  if (!putText_) return false;
  int rc = bindText(putText_, 1, key);
  if (rc == SQLITE_OK) rc = bindText(putText_, 2, value);
  return save(putText_, key, rc);
}

// Runs a bound upsert (bindRc: how binding went). A failing disk is reported
// once, not on every write, and again when saving works after it.
bool PrefStore::save(sqlite3_stmt* stmt, const std::string& key, int bindRc) {
  const int rc = bindRc == SQLITE_OK ? sqlite3_step(stmt) : bindRc;
  const std::string error = rc == SQLITE_DONE  ? std::string()
                            : bindRc != SQLITE_OK ? sqlite3_errstr(bindRc)
                                                  : sqlite3_errmsg(db_);
  sqlite3_reset(stmt);
  saveError_ = error;
  if (rc == SQLITE_DONE) {
    if (failedWrites_ > 0) {
      logLine("prefs: saving to " + path_ + " works again after " + std::to_string(failedWrites_) +
              " failed writes");
    }
    failedWrites_ = 0;
    return true;
  }
  if (failedWrites_++ == 0) {
    logLine("prefs: could not save '" + key + "' to " + path_ + " (" + error +
            "); unsaved values are kept in memory for this run");
    if (onSaveFailure_) onSaveFailure_(path_);
  }
  return false;
}

std::vector<PrefStore::Entry> PrefStore::all() const {
  std::vector<Entry> out;
  out.reserve(values_.size());
  for (const auto& [key, v] : values_) out.push_back({key, v.isInt, v.intValue, v.text});
  return out;
}

std::string PrefStore::defaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid under the XDG rules and are ignored.
  const fs::path base = xdg && xdg[0] == '/' ? fs::path(xdg)
                                             : fs::path(homeFolder()) / ".local" / "share";
  return (base / "ragblade" / "profile.db").string();
}

}  // namespace rb
