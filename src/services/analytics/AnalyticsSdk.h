#pragma once
// Our own analytics SDK: named events with a one-entry parameter map (or none), kept in memory
// and written through to a local JSON-lines file on flush. File format and durability:
// docs/ANALYTICS.md.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace rb {

using EventParams = std::map<std::string, Value>;

// One reported event as the driver answers it: no clock in it, so sessions replay exactly.
struct RecordedEvent {
  std::string name;
  std::optional<std::string> key;    // none for an event without parameters
  std::optional<std::string> value;  // none without parameters, or for an empty object reference
};

class AnalyticsSdk {
public:
  AnalyticsSdk() = default;
  ~AnalyticsSdk();  // writes what is still buffered
  AnalyticsSdk(const AnalyticsSdk&) = delete;
  AnalyticsSdk& operator=(const AnalyticsSdk&) = delete;

  // The one the game reports through.
  static AnalyticsSdk& shared();

  // ---- What the game relies on ----
  void logEvent(const std::string& name);
  // Only the first entry of a larger map is kept (with a log line).
  void logEvent(const std::string& name, const EventParams& params);
  // Writes every buffered event to the file now.
  void flush();
  // Records a "session" event (key "state", value "resumed") and flushes.
  void resumeSession();

  // ---- Set-up, tests and the driver ----
  // The events file; "" returns to defaultPath(). Buffered events go to the new file.
  void setFilePath(const std::string& path);
  const std::string& filePath() const { return path_; }
  // events.jsonl next to the default profile: $XDG_DATA_HOME/ragblade/ or ~/.local/share/ragblade/.
  static std::string defaultPath();

  // While recording, every reported event is also kept for takeRecorded().
  void setRecording(bool on);
  std::vector<RecordedEvent> takeRecorded();

  // Lines not yet in the file (a flush that failed keeps them, oldest dropped past the limit).
  size_t pendingCount() const { return pending_.size(); }
  static constexpr size_t kMaxPending = 1000;
  // Past this size the file becomes "<file>.1" (replacing an older one) and a new file starts:
  // nothing sends the events on from this machine, so the file must not grow for ever.
  static constexpr int64_t kMaxFileBytes = 4 << 20;

  // The text a parameter value is recorded as; none for nothing or an empty object reference.
  static std::optional<std::string> valueText(const Value& v);

private:
  void record(const std::string& name, const std::optional<std::string>& key,
              const std::optional<std::string>& value);
  bool openFile();
  void closeFile();
  void rollOverIfFull();
  void trimUnfinishedLine();
  bool writeLine(const std::string& line);
  bool writeAll(const std::string& bytes, size_t* written);
  void noteFailure(const std::string& what);
  void note(const std::string& line) const;

  std::string path_ = defaultPath();
  int fd_ = -1;
  int64_t fileSize_ = 0;  // this run is the file's only writer
  std::vector<std::string> pending_;  // complete lines, each ending in '\n'
  std::vector<RecordedEvent> recorded_;
  uint64_t seq_ = 0;
  bool recording_ = false;
  bool tornTail_ = false;  // the file ends inside a line that could not be cut off
  bool failing_ = false;   // the last flush could not write; logged once until it works again
  bool cannotRoll_ = false;  // renaming the full file failed once; this run does not try again
  size_t dropped_ = 0;     // lines lost to the pending limit since the last good flush
  bool quiet_ = false;     // no log lines (at exit)
};

}  // namespace rb
