#pragma once
// What the fight needs of the scene's match controller on "_MainConfig". The match folder sits
// above the fight and implements this; the fight never includes the match.
#include <vector>

#include "engine/core/GameObject.h"

namespace rb {

class MatchLink {
public:
  virtual ~MatchLink() = default;

  // The fighters' "_BodyMain" objects; entry 0 is the player's, entry 1 the first opponent's.
  virtual const std::vector<Handle<GameObject>>& fighters() const = 0;
  virtual bool isStoryLevel() const = 0;
  // An opponent started dying.
  virtual void opponentFell() = 0;
  // The player's fighter died: the defeat.
  virtual void playerDefeated() = 0;
  // The component that implements this, for handles that must notice its removal.
  virtual Component& linkComponent() = 0;

  // The player's body (entry 0), or null.
  GameObject* playerBody() const;

  // The controller of the running scene, or null with a log line naming the user.
  static MatchLink* inScene(const char* user);
};

}  // namespace rb
