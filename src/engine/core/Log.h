#pragma once
// Diagnostic log: plain lines to stderr and to a buffer the driver can read; any thread may log.
// No behaviour of the game depends on it.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

void logLine(std::string_view line);
// Lines logged since the last call, oldest first.
std::vector<std::string> takeLogLines();
// Turns the stderr echo on or off (tests keep it quiet); the buffer always fills.
void setLogEcho(bool echo);
// Held while a line goes to stderr, and by code that sends stderr elsewhere for a moment on
// another thread (the sound device's probing), so no line of the game's is lost to it.
std::mutex& stderrLock();

}  // namespace rb
