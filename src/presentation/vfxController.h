#pragma once
// The effect picker: controls choose a star picture, a star effect, a level (stars to light)
// and a background effect; each choice clears the shown effects (tag "Effects") and shows
// the new pick.
#include <vector>

#include "engine/core/Component.h"

namespace rb {

class vfxController : public Component {
  RB_COMPONENT(vfxController)
public:
  std::vector<Handle<GameObject>> starFx01Prefabs;
  std::vector<Handle<GameObject>> starFx02Prefabs;
  std::vector<Handle<GameObject>> starFx03Prefabs;
  std::vector<Handle<GameObject>> starFx04Prefabs;
  std::vector<Handle<GameObject>> starFx05Prefabs;
  std::vector<Handle<GameObject>> bgFxPrefabs;

  void start() override;
  void ChangedStarImage(int i);
  void ChangedStarFX(int i);
  void ChangedLevel(int i);
  void ChangedBgFx(int i);
  void PlayStarFX();

private:
  void clearShown();
  void copyEntry(const std::vector<Handle<GameObject>>& list, int index, const char* listName);
  const std::vector<Handle<GameObject>>* starList(int image) const;

  std::vector<Handle<GameObject>> DesStarFxObjs;
  int currentStarImage = 0;
  int currentStarFx = 0;
  int currentLevel = 3;
  int currentBgFx = 1;
};

}  // namespace rb
