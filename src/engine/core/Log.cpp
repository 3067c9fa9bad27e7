#include "engine/core/Log.h"

#include <cstdio>

namespace rb {
namespace {
std::vector<std::string>& buffer() {
  static std::vector<std::string> lines;
  return lines;
}
bool g_echo = true;
constexpr size_t kMaxBuffered = 10000;
}  // namespace

void logLine(std::string_view line) {
  if (g_echo) {
    const std::lock_guard<std::mutex> hold(stderrLock());
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  auto& lines = buffer();
  if (lines.size() >= kMaxBuffered) lines.erase(lines.begin(), lines.begin() + kMaxBuffered / 2);
  lines.emplace_back(line);
}

std::vector<std::string> takeLogLines() {
  std::vector<std::string> out;
  out.swap(buffer());
  return out;
}

void setLogEcho(bool echo) { g_echo = echo; }

std::mutex& stderrLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace rb
