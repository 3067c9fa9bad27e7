#pragma once
// One achievement entry: locked (0), unlocked and waiting for its claim (1) or claimed (2),
// kept under its key "ach1" .. "ach12". The menu calls GetAchiv on a tapped "b_achi".
#include <string>

#include "engine/core/Component.h"

namespace rb {

class buttonAchivements : public Component {
  RB_COMPONENT(buttonAchivements)
public:
  std::string pref;  // "ach1" .. "ach12"
  Handle<GameObject> locks;
  Handle<GameObject> buttn;
  Handle<GameObject> img_reward;

  void start() override;
  void GetAchiv();

  struct Achievement {
    const char* key;
    bool story;     // true: "StoryLevel" (decimal text), false: "SurvDeath"
    int threshold;  // reached at or above
    int gold;
    int gems;
  };
  static const Achievement kAchievements[12];
  static const Achievement* find(const std::string& key);
  // The entry's condition on the current profile.
  static bool reached(const Achievement& a);
};

}  // namespace rb
