#pragma once
// Command-line options of the ragblade executable.
#include <string>
#include <utility>
#include <vector>

namespace rb {

struct Options {
  bool help = false;       // --help: print helpText() and stop
  bool version = false;    // --version: print versionText() and stop
  bool drive = false;      // automation driver on stdin/stdout
  bool window = false;     // with --drive: show a real window too
  std::string driveSocket; // also take driver commands on this Unix socket
  std::string profile;     // profile file; empty: the default location
  uint64_t seed = 0;       // 0: from the clock (the driver defaults to 1)
  std::string scene;       // start scene; empty: position 0 of the scene list
  float dt = 1.0f / 60.0f; // the driver's fixed frame time
  int screenWidth = 1280, screenHeight = 720;
  std::string now;         // local clock start, YYYY-MM-DDTHH:MM:SS
  std::vector<std::pair<std::string, std::string>> settings;  // --set key=value
  std::string subcommand;  // "sim" and friends
  std::vector<std::string> rest;
};

// Parses argv; false with a message on bad input.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);
// The short form, shown after a bad command line.
const char* usageText();
// Every option explained, and the controls.
const char* helpText();
// "ragblade <version>".
const char* versionText();

}  // namespace rb
