/*
 * Finds the match controller through the scene, so fight code needs only the interface.
 */
#include "fight/MatchLink.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace rb {

GameObject* MatchLink::playerBody() const {
  const auto& list = fighters();
  return list.empty() ? nullptr : list[0].get();
}

MatchLink* MatchLink::inScene(const char* user) {
  // MatchLink is no Component itself, so each component is cast across to it and the first that
  // fits wins.
  if (GameObject* holder = engine().find("_MainConfig"))
    for (size_t i = 0; i < holder->componentCount(); ++i)
      if (auto* link = dynamic_cast<MatchLink*>(holder->component(i))) return link;
  logLine(std::string(user) + ": no \"_MainConfig\" with a match controller in this scene");
  return nullptr;
}

}  // namespace rb
