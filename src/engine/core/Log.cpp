/*
 * Sends each line to stderr while the echo is on, then to a buffer that takeLogLines() empties,
 * under separate locks taken in turn, so lines from different threads may be ordered differently
 * in the two.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>

namespace rb {
namespace {
std::vector<std::string>& buffer() {
  static std::vector<std::string> lines;
  return lines;
}
std::atomic<bool> g_echo{true};
constexpr size_t kMaxBuffered = 10000;
// Start-up work on other threads (the sprite files, the sound device) may log.
std::mutex& bufferLock() {
  static std::mutex lock;
  return lock;
}
}  // namespace

void logLine(std::string_view line) {
  if (g_echo) {
    const std::lock_guard<std::mutex> hold(stderrLock());
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  const std::lock_guard<std::mutex> hold(bufferLock());
  auto& lines = buffer();
  // At 10000 lines the oldest 5000 go together, so the shift is not paid on each line.
  if (lines.size() >= kMaxBuffered) lines.erase(lines.begin(), lines.begin() + kMaxBuffered / 2);
  lines.emplace_back(line);
}

std::vector<std::string> takeLogLines() {
  const std::lock_guard<std::mutex> hold(bufferLock());
  std::vector<std::string> out;
  // The swap empties the buffer without copying a line.
  out.swap(buffer());
  return out;
}

void setLogEcho(bool echo) { g_echo = echo; }

std::mutex& stderrLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace rb
