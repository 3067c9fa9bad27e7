/*
 * Turns events into JSON lines, buffers them in pending_ and appends them to the file on flush,
 * oldest first, keeping what could not be written for a later try. A flush rolls a full file over,
 * opens the file if it is closed, then writes until a line fails. fileSize_ follows the file's
 * length so that a part-written line can be cut off again; where cutting fails, tornTail_ makes
 * the next line start with a newline. The recorded_ list is a separate copy for the driver that
 * flushing does not touch.
 */
#include "services/analytics/AnalyticsSdk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

namespace rb {
namespace {

namespace fs = std::filesystem;
using OrderedJson = nlohmann::ordered_json;

// Gives the shortest text that reads back as the same float, whatever the locale: 0.1f becomes
// "0.1". to_chars writes no terminator, so r.ptr marks the end.
std::string numberText(float f) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, r.ptr);
}

// UTC, to the millisecond: "2025-01-31T17:04:05.123Z".
std::string wallClockText() {
  const auto now = std::chrono::system_clock::now();
  // Seconds and fraction come from one reading so they cannot disagree: 1500 ms gives second 1 and
  // ".500".
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&secs, &utc);
  char buf[40];
  const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(ms % 1000));
  return buf;
}

OrderedJson optionalText(const std::optional<std::string>& s) { return s ? OrderedJson(*s) : OrderedJson(nullptr); }

}  // namespace

AnalyticsSdk::~AnalyticsSdk() {
  // The log may already be gone when the shared instance is destroyed at exit.
  quiet_ = true;
  // The last try: lines that still cannot be written are lost with the buffer.
  flush();
  closeFile();
}

AnalyticsSdk& AnalyticsSdk::shared() {
  static AnalyticsSdk sdk;
  return sdk;
}

std::string AnalyticsSdk::defaultPath() {
  return (fs::path(PrefStore::defaultPath()).parent_path() / "events.jsonl").string();
}

std::optional<std::string> AnalyticsSdk::valueText(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::None: return std::nullopt;
    case Value::Kind::Bool: return v.toBool() ? "true" : "false";
    case Value::Kind::Int: return std::to_string(v.toInt());
    case Value::Kind::Float: return numberText(v.toFloat());
    case Value::Kind::Text: return v.toText();
    case Value::Kind::Vector: {
      const Vec3 p = v.toVector();
      return numberText(p.x) + "," + numberText(p.y) + "," + numberText(p.z);
    }
    case Value::Kind::Object: {
      const GameObject* o = v.toObject();
      if (!o) return std::nullopt;
      return "object:" + o->name;
    }
  }
  return std::nullopt;
}

void AnalyticsSdk::logEvent(const std::string& name) { record(name, std::nullopt, std::nullopt); }

void AnalyticsSdk::logEvent(const std::string& name, const EventParams& params) {
  if (params.empty()) return record(name, std::nullopt, std::nullopt);
  // The map is sorted by key, so the entry kept is the smallest key, not the first one added: of
  // "b" and "a", "a" is recorded.
  if (params.size() > 1)
    note("analytics: event \"" + name + "\" has " + std::to_string(params.size()) +
         " parameters; only \"" + params.begin()->first + "\" is recorded");
  record(name, params.begin()->first, valueText(params.begin()->second));
}

void AnalyticsSdk::resumeSession() {
  note("analytics: session resumed");
  record("session", std::string("state"), std::string("resumed"));
  flush();
}

void AnalyticsSdk::record(const std::string& name, const std::optional<std::string>& key,
                          const std::optional<std::string>& value) {
  OrderedJson line = OrderedJson::object();
  // The number runs on through file changes and is used up even by a line that is later dropped,
  // so a dropped line shows as a gap in the file.
  line["seq"] = ++seq_;
  line["t"] = hasEngine() ? engine().time().unscaledTime() : 0.0;
  line["wall"] = wallClockText();
  line["name"] = name;
  line["key"] = optionalText(key);
  line["value"] = optionalText(value);
  // Bytes that are not UTF-8 become U+FFFD rather than an error.
  std::string text = line.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
  text += '\n';
  // With 1000 lines waiting, the oldest goes before the new one is added, so the buffer stays at
  // 1000.
  if (pending_.size() >= kMaxPending) {
    pending_.erase(pending_.begin());
    ++dropped_;
  }
  pending_.push_back(std::move(text));
  if (recording_) recorded_.push_back({name, key, value});
}

void AnalyticsSdk::flush() {
  if (pending_.empty()) return;
  // Must come before openFile: a rollover closes the file, and openFile then creates the new one.
  // The other way round, the writes would go to a closed descriptor.
  rollOverIfFull();
  if (!openFile()) return;
  size_t written = 0;
  while (written < pending_.size() && writeLine(pending_[written])) ++written;
  // The lines written go in one erase, which leaves a failed line at the front for the next flush
  // to start with.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(written));
  // A flush that writes only some of the lines still counts as failing, so the message waits until
  // the buffer is empty.
  if (pending_.empty() && failing_) {
    note("analytics: writing " + path_ + " again" +
         (dropped_ ? "; " + std::to_string(dropped_) + " earlier events were dropped" : std::string()));
    failing_ = false;
    dropped_ = 0;
  }
}

void AnalyticsSdk::setFilePath(const std::string& path) {
  // Only the descriptor is closed; the next flush with something to write opens the new path.
  closeFile();
  path_ = path.empty() ? defaultPath() : path;
}

void AnalyticsSdk::setRecording(bool on) {
  recording_ = on;
  if (!on) recorded_.clear();
}

std::vector<RecordedEvent> AnalyticsSdk::takeRecorded() {
  std::vector<RecordedEvent> out;
  out.swap(recorded_);
  return out;
}

bool AnalyticsSdk::openFile() {
  if (fd_ >= 0) return true;
  std::error_code ec;
  const fs::path folder = fs::path(path_).parent_path();
  // The error is not checked here, because a folder that could not be made shows up as a failed
  // open below.
  if (!folder.empty()) fs::create_directories(folder, ec);
  // Read access is for trimUnfinishedLine. O_APPEND puts each write at the current end, also after
  // the file has been cut shorter.
  fd_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    noteFailure(std::string("cannot open: ") + std::strerror(errno));
    return false;
  }
  struct stat st {};
  fileSize_ = ::fstat(fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
  tornTail_ = false;
  // Needs fileSize_ set, since the search starts from the end of the file.
  trimUnfinishedLine();
  return true;
}

// A kill can cut a write short (the kernel stops between pages), leaving the start of a line
// at the end. That event was never written as far as the game knows, so the fragment goes.
void AnalyticsSdk::trimUnfinishedLine() {
  // Searches backwards, a block at a time, for the last newline and keeps everything up to it. In
  // a 10000-byte file with that newline at offset 5000, the first block covers 5904 to 9999 and
  // finds none, the second starts at 1808 and finds it, and keep becomes 5001. A file with no
  // newline at all is cut to nothing.
  int64_t keep = fileSize_;
  char block[4096];
  while (keep > 0) {
    const int64_t from = std::max<int64_t>(0, keep - static_cast<int64_t>(sizeof block));
    const ssize_t n = ::pread(fd_, block, static_cast<size_t>(keep - from), from);
    if (n != keep - from) {
      tornTail_ = true;  // unreadable: at least start on a fresh line
      return;
    }
    if (const void* nl = ::memrchr(block, '\n', static_cast<size_t>(n))) {
      keep = from + (static_cast<const char*>(nl) - block) + 1;
      break;
    }
    keep = from;
  }
  if (keep == fileSize_) return;
  if (::ftruncate(fd_, keep) != 0) {
    tornTail_ = true;
    return;
  }
  note("analytics: " + path_ + ": removed an unfinished last line (" + std::to_string(fileSize_ - keep) +
       " bytes)");
  fileSize_ = keep;
}

void AnalyticsSdk::rollOverIfFull() {
  if (cannotRoll_) return;
  std::error_code ec;
  // Before the file is open its size comes from the disk; a file that does not exist sets ec, and
  // there is nothing to roll. The check runs once per flush, so one flush's lines stay together
  // even if they pass the limit.
  const int64_t size = fd_ >= 0 ? fileSize_ : static_cast<int64_t>(fs::file_size(path_, ec));
  if (ec || size < kMaxFileBytes) return;
  // An open descriptor follows a renamed file, so without this close new lines would still go into
  // the ".1" file.
  closeFile();
  fs::rename(path_, path_ + ".1", ec);
  if (!ec) return;
  cannotRoll_ = true;
  note("analytics: " + path_ + ": cannot start a new file (" + ec.message() + "); this one grows on");
}

void AnalyticsSdk::closeFile() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  tornTail_ = false;
}

bool AnalyticsSdk::writeAll(const std::string& bytes, size_t* written) {
  *written = 0;
  while (*written < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + *written, bytes.size() - *written);
    // A signal interrupted the call before it wrote anything, so it is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes sets no error, so one is supplied for writeLine's message.
      if (n == 0) errno = EIO;
      return false;
    }
    *written += static_cast<size_t>(n);
  }
  return true;
}

bool AnalyticsSdk::writeLine(const std::string& line) {
  std::string joined;
  // The newline ends the fragment, which stays as one broken line instead of spoiling this one.
  if (tornTail_) joined = "\n" + line;
  // One write call for the whole line.
  const std::string& bytes = tornTail_ ? joined : line;
  size_t written = 0;
  if (writeAll(bytes, &written)) {
    fileSize_ += static_cast<int64_t>(written);
    tornTail_ = false;
    return true;
  }
  // Read before ftruncate, which could overwrite errno.
  const std::string why = std::string("cannot write: ") + std::strerror(errno);
  // Take a part-written line back out; it stays buffered and goes out whole later.
  if (written > 0 && ::ftruncate(fd_, fileSize_) != 0) {
    // The cut failed, so the partial bytes are still in the file and count towards its length.
    fileSize_ += static_cast<int64_t>(written);
    tornTail_ = true;
  }
  noteFailure(why);
  return false;
}

void AnalyticsSdk::noteFailure(const std::string& what) {
  if (!failing_) note("analytics: " + path_ + ": " + what + "; events are kept in memory");
  failing_ = true;
}

void AnalyticsSdk::note(const std::string& line) const {
  if (!quiet_) logLine(line);
}

}  // namespace rb
