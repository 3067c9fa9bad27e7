/*
 * Handles a driver command that reports on the house ad networks, changes their settings and ends
 * the ads they show. handle works in a fixed order: it checks the field names, picks the target
 * networks, checks the setting values, writes them, ends ads if asked, and only then reads the
 * state for the reply. A request that fails one of these checks returns before a setting is
 * written or an ad is closed.
 */
#include "services/ads/AdsCommands.h"

#include <algorithm>
#include <vector>

#include "engine/driver/Driver.h"
#include "engine/platform/Platform.h"
#include "services/ads/AdNetworks.h"
#include "services/ads/HouseAdNetwork.h"
#include "services/device/Connectivity.h"

namespace rb {
namespace {

// Setting leaf, the JSON kind it takes.
struct Knob {
  const char* name;
  // Called through the member pointer in handle, so each setting brings its own type test:
  // loadFrames refuses 1.5, while showSeconds takes 3 as well as 2.5.
  bool (Json::*fits)() const noexcept;
};
const Knob kKnobs[] = {{"fill", &Json::is_boolean},
                       {"loadFrames", &Json::is_number_integer},
                       {"failMessage", &Json::is_string},
                       {"showSeconds", &Json::is_number},
                       {"result", &Json::is_string}};

Json state() {
  Json j = {{"online", connectivity::online()}};
  j["first"] = ads::firstHouse() ? ads::firstHouse()->describe() : Json(nullptr);
  j["second"] = ads::secondHouse() ? ads::secondHouse()->describe() : Json(nullptr);
  return j;
}

Json handle(const Json& c) {
  static const char* known[] = {"cmd", "network", "fill", "loadFrames", "failMessage", "showSeconds", "result",
                                "close", "finish"};
  for (const auto& item : c.items()) {
    const std::string& key = item.key();  // a named variable: clang 14 cannot capture a structured binding
    if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return key == k; }) == std::end(known))
      return Driver::error("ads: unknown field \"" + key + "\"");
  }

  std::vector<HouseAdNetwork*> targets;
  if (c.contains("network")) {
    const Json& n = c["network"];
    if (n == "first" && ads::firstHouse()) targets.push_back(ads::firstHouse());
    else if (n == "second" && ads::secondHouse()) targets.push_back(ads::secondHouse());
    else return Driver::error("ads: \"network\" is \"first\" or \"second\" (a house network)");
  } else {
    for (HouseAdNetwork* n : {ads::firstHouse(), ads::secondHouse()})
      if (n) targets.push_back(n);
  }

  // This pass only checks; the next one writes. A good "fill" beside a bad "result" therefore
  // leaves both settings unchanged.
  for (const Knob& k : kKnobs) {
    if (!c.contains(k.name)) continue;
    if (!c.contains("network")) return Driver::error(std::string("ads: \"") + k.name + "\" needs a \"network\"");
    if (!(c[k.name].*k.fits)()) return Driver::error(std::string("ads: \"") + k.name + "\" has the wrong kind of value");
    if (std::string(k.name) == "result") {
      const std::string r = c[k.name];
      if (r != "player" && r != "failed" && r != "skipped" && r != "finished")
        return Driver::error("ads: \"result\" is \"player\", \"failed\", \"skipped\" or \"finished\"");
    }
  }
  // A knob without "network" was refused above, so when one is written targets holds exactly one
  // network and front() is valid. With "ads.first" as its key, "fill" goes to "ads.first.fill".
  for (const Knob& k : kKnobs)
    if (c.contains(k.name)) platform().settings.set(targets.front()->settingsKey() + "." + k.name, c[k.name]);

  const bool finish = c.value("finish", false);
  const bool close = c.value("close", false);
  int ended = 0;
  for (HouseAdNetwork* n : targets) {
    // A network with no ad on screen is passed over and not counted. When both flags are set,
    // finish wins.
    if (!n->showing() || (!finish && !close)) continue;
    if (finish) n->finishShowing();
    else n->closeShowing();
    ++ended;
  }
  Json answer = state();
  if (finish || close) answer["ended"] = ended;
  return Driver::ok(answer);
}

}  // namespace

void registerAdsCommands(Driver& driver) { driver.addCommand("ads", handle); }

}  // namespace rb
