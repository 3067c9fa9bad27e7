/*
 * Turns the command line into an Options value and holds the fixed texts for usage, help and
 * version. parseOptions walks the arguments once from left to right, stores each in its field and
 * stops with a message at the first one it cannot take. Numbers go through two strict readers that
 * accept a whole string or refuse it. After a subcommand, arguments with no meaning here are kept
 * in order in rest, for the subcommand to read itself.
 */
#include "app/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rb {
namespace {
bool parseNumber(const std::string& s, double& out) {
  // strtod leaves end at the first character it did not use, so "0.02x" fails on the x. An empty
  // string would leave end on the terminator and pass as 0, hence the separate test; isfinite
  // refuses "inf", "nan" and overflow such as "1e999".
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && std::isfinite(out);
}
// Digits only, no sign, within [low, high]: strtoull alone would take "-1" as 2^64 - 1 and
// answer its limit for a number too long.
bool parseWhole(const std::string& s, uint64_t low, uint64_t high, uint64_t& out) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
  // strtoull sets errno on overflow but never clears it, so an ERANGE left by an earlier call
  // would refuse a good number.
  errno = 0;
  const unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
  if (errno == ERANGE || v < low || v > high) return false;
  out = v;
  return true;
}

constexpr uint64_t kMaxScreenSide = 16384;  // pixels; beyond any display and any texture
}  // namespace

#ifndef RAGBLADE_VERSION
// Must be a string literal, since versionText joins it to its prefix at compile time.
#define RAGBLADE_VERSION "unknown"
#endif

const char* usageText() {
  return "usage: ragblade [--drive] [--window] [--drive-socket PATH] [--profile PATH] [--seed N] [--scene NAME]\n"
         "                [--dt SECONDS] [--screen WxH] [--now YYYY-MM-DDTHH:MM:SS] [--set key=value]...\n"
         "       ragblade sim --a DIFF --b DIFF [--fights N] [--seed S] [--seconds T] [--each]\n"
         "       ragblade --help | --version\n";
}

const char* helpText() {
  return "Ragblade: a 2D fighting game of stick-figure ragdolls whose weapons swing from their bodies.\n"
         "\n"
         "usage: ragblade [options]            play in a window\n"
         "       ragblade --drive [options]    the automation driver: JSON commands on stdin\n"
         "       ragblade sim [sim options]    headless duels between computer fighters\n"
         "\n"
         "Options:\n"
         "  --profile PATH      the profile file (default: $XDG_DATA_HOME/ragblade/profile.db,\n"
         "                      that is ~/.local/share/ragblade/profile.db)\n"
         "  --scene NAME        the scene to start in (default: the first of assets/scenes.json)\n"
         "  --seed N            the random seed (default: from the clock; 1 with --drive)\n"
         "  --now YYYY-MM-DDTHH:MM:SS\n"
         "                      start the game's clock at this local time (daily rewards and such)\n"
         "  --set KEY=VALUE     override one setting of assets/settings.json (repeatable)\n"
         "  --drive             no window needed: one JSON command per line on stdin, one JSON\n"
         "                      answer per line on stdout (docs/DRIVER.md)\n"
         "  --window            with --drive: show the game in a real window as well\n"
         "  --dt SECONDS        with --drive: the fixed frame time, in (0, 1] (default 1/60)\n"
         "  --screen WxH        with --drive: the size of the headless screen (default 1280x720)\n"
         "  --help, -h          this text\n"
         "  --version           the version\n"
         "\n"
         "Sim options (docs/BOTS.md):\n"
         "  --a DIFF            the first fighter's difficulty, 0 to 10\n"
         "  --b DIFF            the second fighter's difficulty, 0 to 10\n"
         "  --fights N          how many fights (default 100)\n"
         "  --seed S            the first fight's seed (default 1)\n"
         "  --seconds T         game seconds after which a fight is a draw (default 90)\n"
         "  --each              one line per fight as well as the summary\n"
         "\n"
         "Controls:\n"
         "  move                W A S D or the arrow keys; a gamepad's left stick; or drag the\n"
         "                      on-screen joystick (bottom left) with the mouse or a finger\n"
         "  release the weapon  the right mouse button, or tap the on-screen release button\n"
         "  menus and buttons   click or tap; Return or Escape ends typing in a text field\n"
         "  full screen         F11\n"
         "  quit                close the window (or Ctrl+C in the terminal)\n";
}

const char* versionText() { return "ragblade " RAGBLADE_VERSION; }

// On failure the fields set by earlier arguments keep their new values, so the result is only
// meaningful when this returns true. A repeated option overwrites the earlier one, except --set,
// which adds up.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i past the value, so the loop does not read it as an option. Whatever comes next is
    // taken, even with a leading dash: "--scene --drive" asks for a scene named "--drive".
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--drive") o.drive = true;
    else if (a == "--window") o.window = true;
    else if (a == "--drive-socket") { if (!value(o.driveSocket)) return false; }
    else if (a == "--profile") { if (!value(o.profile)) return false; }
    else if (a == "--scene") { if (!value(o.scene)) return false; }
    else if (a == "--now") {
      if (!value(o.now)) return false;
      // An empty string is also what the field holds without --now, so it is refused here instead
      // of passing for an absent option. The format of a non-empty value is not checked at this
      // point.
      if (o.now.empty()) { error = "--now expects YYYY-MM-DDTHH:MM:SS, got nothing"; return false; }
    } else if (a == "--seed" && !o.subcommand.empty()) {
      // A subcommand reads its own seed and says what it accepts.
      o.rest.push_back(a);
      if (i + 1 < argc) o.rest.push_back(argv[++i]);
    } else if (a == "--seed") {
      if (!value(v)) return false;
      if (!parseWhole(v, 0, UINT64_MAX, o.seed)) {
        error = "--seed expects a whole number from 0 to " + std::to_string(UINT64_MAX) + ", got \"" + v + "\"";
        return false;
      }
    } else if (a == "--dt") {
      double d;
      if (!value(v)) return false;
      if (!parseNumber(v, d) || d <= 0 || d > 1) { error = "--dt expects seconds in (0, 1]"; return false; }
      o.dt = static_cast<float>(d);
    } else if (a == "--screen") {
      if (!value(v)) return false;
      // Splits at the first x: "1280x720" gives "1280" and "720", while "1280x720x2" leaves
      // "720x2", which parseWhole refuses. The npos test must come first, because the substr calls
      // rely on a real position.
      const size_t x = v.find('x');
      uint64_t w = 0, h = 0;
      if (x == std::string::npos || !parseWhole(v.substr(0, x), 1, kMaxScreenSide, w) ||
          !parseWhole(v.substr(x + 1), 1, kMaxScreenSide, h)) {
        error = "--screen expects WIDTHxHEIGHT, each from 1 to " + std::to_string(kMaxScreenSide) +
                ", for example 1280x720";
        return false;
      }
      o.screenWidth = static_cast<int>(w);
      o.screenHeight = static_cast<int>(h);
    } else if (a == "--set") {
      if (!value(v)) return false;
      // Only the first equals sign splits, so "a=b=c" is key "a" with value "b=c". "a=" gives an
      // empty value, and "=b" is refused for want of a key.
      const size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) { error = "--set expects key=value"; return false; }
      o.settings.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (a == "--help" || a == "-h") {
      // Only sets a flag and goes on parsing, so a bad argument after --help still makes the whole
      // call fail.
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (o.subcommand.empty() && !a.empty() && a[0] != '-' && i == 1) {
      // A subcommand counts only as the very first argument: "ragblade sim --drive" has one, while
      // "ragblade --drive sim" ends in the unknown option message.
      o.subcommand = a;
    } else if (!o.subcommand.empty()) {
      o.rest.push_back(a);
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  return true;
}

}  // namespace rb
