#pragma once
// Follow-and-spawn: on "DoScript" it copies its template here as its own child, follows the
// given object and removes itself, copy included, 4 s of scaled time later.
#include "engine/core/Component.h"

namespace rb {

class InstantiatePrefab : public Component {
  RB_COMPONENT(InstantiatePrefab)
public:
  static constexpr float kLifetime = 4.0f;

  Handle<GameObject> prefabs;  // the template

  // Sent without an argument the copy stays where it was made.
  void DoScript();
  void DoScript(GameObject* ob);
  void update() override;

private:
  Handle<GameObject> obj;  // followed
};

}  // namespace rb
