#pragma once
// Keeps its object across scene loads. The background music "s_MainMusic" is kept once: a
// later copy (the menu scene loaded again) removes itself before it can make a sound, so the
// first one starts once and keeps playing through menu and fight scenes.
#include "engine/core/Component.h"

namespace rb {

class DontDestroyOnLoadScript : public Component {
  RB_COMPONENT(DontDestroyOnLoadScript)
public:
  static Handle<DontDestroyOnLoadScript> instance;

  void awake() override;
};

}  // namespace rb
