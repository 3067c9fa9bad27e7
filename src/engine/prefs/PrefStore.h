#pragma once
// The player's profile: a persistent map from case-sensitive text keys to one
// 32-bit integer or one text string each, kept in a SQLite file.
// Every write is on disk (WAL) when the call returns; reads come from memory.
#include <functional>
#include <map>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rb {

class PrefStore {
public:
  PrefStore();
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // Opens or creates the profile at path (creating parent folders) and loads it,
  // replacing whatever the store held. An unreadable file is moved aside to
  // "<path>.broken-YYYYMMDD-HHMMSS[-N]" and a fresh profile starts; one log line
  // names both files. Returns false only when no profile can be opened; the store
  // then works in memory for this run. message gets what happened ("" when clean).
  bool open(const std::string& path, std::string* message = nullptr);
  // Saves nothing further and forgets all values; the store is empty afterwards.
  void close();
  // The file being written, "" when the store lives in memory only.
  const std::string& path() const;

  // A key holds one value of one type; reading the other type answers 0 or "".
  // A write always changes the value in memory; it answers whether it also reached the file
  // (false for a store that lives in memory only).
  int getInt(const std::string& key) const;
  bool setInt(const std::string& key, int value);
  std::string getString(const std::string& key) const;
  bool setString(const std::string& key, const std::string& value);
  bool hasKey(const std::string& key) const;
  // Why the last write did not reach the file ("" after one that did).
  const std::string& lastSaveError() const { return saveError_; }

  // Called once when saving starts failing (and again after it has worked in between), with
  // the profile's path: the game tells the player that progress cannot be saved.
  void setOnSaveFailure(std::function<void(const std::string& path)> fn) { onSaveFailure_ = std::move(fn); }

  struct Entry {
    std::string key;
    bool isInt;
    int intValue;
    std::string text;
  };
  // Every key, sorted by key (byte order).
  std::vector<Entry> all() const;

  // $XDG_DATA_HOME/ragblade/profile.db, or ~/.local/share/ragblade/profile.db when unset.
  static std::string defaultPath();

  // How opening a file went: Broken means its bytes are not a usable profile.
  enum class Outcome { Ok, Broken, Failed };

private:
  struct Value {
    bool isInt = true;
    int intValue = 0;
    std::string text;
  };
  bool openFile(const std::string& path, std::string* why);
  Outcome attach(const std::string& path, std::string* why);
  bool loadAll(std::string* why);
  void keepFilesOnClose(bool keep);
  void leaveLogStarted();
  bool save(sqlite3_stmt* stmt, const std::string& key, int bindRc);

  std::map<std::string, Value, std::less<>> values_;
  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* putInt_ = nullptr;
  sqlite3_stmt* putText_ = nullptr;
  int failedWrites_ = 0;  // since the last write that reached the disk
  std::function<void(const std::string&)> onSaveFailure_;
  std::string saveError_;
};

}  // namespace rb
