#pragma once
// A player's moves through the driver, for the session tests that play a fight to its end: arm
// from the free weapons, find the opponents, and swoop through one so that the weapon hanging on
// its joint strikes it on every pass.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "DriverProcess.h"

namespace rb::test::moves {

using Json = DriverProcess::Json;
using Point = DriverProcess::Point;

inline bool holdsWeapon(DriverProcess& p) {
  const Json w = p.field("HERO/_BodyMain", "Controll", "weapon");
  return w.value("ok", false) && !w["value"].is_null();
}

// The bodies of the computer fighters in play (active, with a BOT).
inline std::vector<std::string> opponents(DriverProcess& p) {
  std::vector<std::string> out;
  const Json found = p.send({{"cmd", "find"}, {"component", "BOT"}});
  for (const Json& o : found["objects"])
    if (o["active"].get<bool>()) out.push_back(o["path"].get<std::string>());
  return out;
}

// Flies at the nearest free weapon nobody holds or owns until one hangs from the player; one not
// reached in 4 seconds is given up. False after 20 seconds.
inline bool arm(DriverProcess& p) {
  std::set<std::string> givenUp;
  std::string goal;
  double onGoal = 0;
  for (double waited = 0; waited < 20; waited += 0.1, onGoal += 0.1) {
    if (holdsWeapon(p)) return true;
    if (!p.exists("HERO/_BodyMain")) return false;
    if (onGoal > 4) givenUp.insert(goal);
    const Point hero = p.at("HERO/_BodyMain");
    Point best;
    std::string bestPath;
    double bestD = 1e9;
    const Json free = p.send({{"cmd", "find"}, {"tag", "WeaponFree"}});
    for (const Json& o : free["objects"]) {
      const std::string path = o["path"].get<std::string>();
      if (givenUp.count(path) || !p.field(path, "WeaponMain", "player")["value"].is_null() ||
          !p.field(path, "WeaponMain", "lastPlayer")["value"].is_null())
        continue;
      const Point w = p.at(path);
      const double d = std::hypot(w.x - hero.x, w.y - hero.y);
      if (d < bestD) bestD = d, best = w, bestPath = path;
    }
    if (bestPath.empty()) {
      givenUp.clear();
      p.send({{"cmd", "seconds"}, {"s", 0.1}});
      continue;
    }
    if (bestPath != goal) goal = bestPath, onGoal = 0;
    const double d = std::max(bestD, 0.001);
    p.send({{"cmd", "stick"}, {"h", (best.x - hero.x) / d}, {"v", (best.y - hero.y) / d}});
    p.send({{"cmd", "seconds"}, {"s", 0.1}});
  }
  return holdsWeapon(p);
}

// One step of a swooping attack: fly at a point 5 past the target, a little above, and turn once
// 4 past it (or after 1.5 s one way), so that the weapon trailing on its joint sweeps through the
// target on every pass.
inline void swoop(DriverProcess& p, Point target, int& sweep, double& leg, double dt) {
  const Point hero = p.at("HERO/_BodyMain");
  leg += dt;
  if ((hero.x - target.x) * sweep > 4 || leg > 1.5) {
    sweep = -sweep;
    leg = 0;
  }
  const double ax = target.x + 5 * sweep - hero.x, ay = target.y + 1 - hero.y;
  const double a = std::max(std::hypot(ax, ay), 0.001);
  p.send({{"cmd", "stick"}, {"h", ax / a}, {"v", ay / a}});
}

}  // namespace rb::test::moves
