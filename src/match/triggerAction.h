#pragma once
// A scripted trigger zone of a story level: when a fighter's body part enters it, the zone
// removes itself and switches on the next object of its chain (a hint, an opponent, another
// zone). It needs a trigger collider on its own object.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class triggerAction : public Component {
  RB_COMPONENT(triggerAction)
public:
  Handle<GameObject> nextObject;      // switched on when fired; may be empty
  bool falseActive = false;           // start switched off, for a later link of a chain
  Handle<GameObject> positionObject;  // the zone follows it; may be empty

  void awake() override;
  void update() override;
  void onTriggerEnter(Collider2D* other) override;
};

}  // namespace rb
