#include "app/Options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rb {
namespace {
bool parseNumber(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0' && std::isfinite(out);
}
}  // namespace

const char* usageText() {
  return "usage: ragblade [--drive] [--window] [--drive-socket PATH] [--profile PATH] [--seed N] [--scene NAME]\n"
         "                [--dt SECONDS] [--screen WxH] [--now YYYY-MM-DDTHH:MM:SS] [--set key=value]...\n"
         "       ragblade sim --a DIFF --b DIFF [--fights N] [--seed S] [--seconds T] [--each]\n";
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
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
    else if (a == "--now") { if (!value(o.now)) return false; }
    else if (a == "--seed") {
      if (!value(v)) return false;
      char* end = nullptr;
      o.seed = std::strtoull(v.c_str(), &end, 10);
      if (v.empty() || *end) { error = "--seed expects a whole number"; return false; }
    } else if (a == "--dt") {
      double d;
      if (!value(v)) return false;
      if (!parseNumber(v, d) || d <= 0 || d > 1) { error = "--dt expects seconds in (0, 1]"; return false; }
      o.dt = static_cast<float>(d);
    } else if (a == "--screen") {
      if (!value(v)) return false;
      int w = 0, h = 0, used = 0;
      char x = 0;
      if (std::sscanf(v.c_str(), "%d%c%d%n", &w, &x, &h, &used) != 3 || x != 'x' || w <= 0 || h <= 0 ||
          static_cast<size_t>(used) != v.size()) {
        error = "--screen expects WIDTHxHEIGHT, for example 1280x720";
        return false;
      }
      o.screenWidth = w;
      o.screenHeight = h;
    } else if (a == "--set") {
      if (!value(v)) return false;
      const size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) { error = "--set expects key=value"; return false; }
      o.settings.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (a == "--help" || a == "-h") {
      error = "";
      return false;
    } else if (o.subcommand.empty() && !a.empty() && a[0] != '-' && i == 1) {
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
