/*
 * Keeps four current choices and rebuilds the displayed effects from them. Each Changed method
 * stores its index unchecked and calls PlayStarFX, which destroys the tagged objects, copies the
 * chosen background and star templates, and hands the level to the star reveal. Bad indices are
 * caught at the point of use, so a wrong pick costs only its own effect.
 */
#include "presentation/vfxController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "presentation/starFxController.h"

namespace rb {

RB_REGISTER(vfxController) {
  t.field("starFx01Prefabs", &vfxController::starFx01Prefabs)
      .field("starFx02Prefabs", &vfxController::starFx02Prefabs)
      .field("starFx03Prefabs", &vfxController::starFx03Prefabs)
      .field("starFx04Prefabs", &vfxController::starFx04Prefabs)
      .field("starFx05Prefabs", &vfxController::starFx05Prefabs)
      .field("bgFxPrefabs", &vfxController::bgFxPrefabs)
      .op("ChangedStarImage", &vfxController::ChangedStarImage)
      .op("ChangedStarFX", &vfxController::ChangedStarFX)
      .op("ChangedLevel", &vfxController::ChangedLevel)
      .op("ChangedBgFx", &vfxController::ChangedBgFx)
      .op("PlayStarFX", &vfxController::PlayStarFX);
}

void vfxController::start() {
  currentStarImage = 0;
  currentStarFx = 0;
  currentLevel = 3;
  currentBgFx = 1;
}

void vfxController::ChangedStarImage(int i) {
  currentStarImage = i;
  PlayStarFX();
}
void vfxController::ChangedStarFX(int i) {
  currentStarFx = i;
  PlayStarFX();
}
void vfxController::ChangedLevel(int i) {
  currentLevel = i;
  PlayStarFX();
}
void vfxController::ChangedBgFx(int i) {
  currentBgFx = i;
  PlayStarFX();
}

// Picks the template list for a star picture, 0 to 4; null for other values, which PlayStarFX
// takes as no stars to show.
const std::vector<Handle<GameObject>>* vfxController::starList(int image) const {
  const std::vector<Handle<GameObject>>* lists[] = {&starFx01Prefabs, &starFx02Prefabs, &starFx03Prefabs,
                                                    &starFx04Prefabs, &starFx05Prefabs};
  return image >= 0 && image < 5 ? lists[image] : nullptr;
}

// Finds the old effects by tag rather than remembering what copyEntry made, so tagged objects from
// elsewhere go too. The handles are gathered before the first destroy and tested again one by one.
void vfxController::clearShown() {
  DesStarFxObjs.clear();
  for (GameObject* o : engine().findWithTag("Effects")) DesStarFxObjs.push_back(o);
  for (const Handle<GameObject>& o : DesStarFxObjs)
    if (o) engine().destroy(o.get());
}

void vfxController::copyEntry(const std::vector<Handle<GameObject>>& list, int index, const char* listName) {
  if (index < 0 || index >= static_cast<int>(list.size()) || !list[index]) {
    logLine(std::string("vfxController: no template at ") + listName + "[" + std::to_string(index) + "]");
    return;
  }
  engine().instantiate(list[index].get());
}

void vfxController::PlayStarFX() {
  clearShown();
  // Background 0 means none, so entry 0 of bgFxPrefabs is never copied.
  if (currentBgFx != 0) copyEntry(bgFxPrefabs, currentBgFx, "bgFxPrefabs");
  const std::vector<Handle<GameObject>>* stars = starList(currentStarImage);
  // Leaving here also keeps currentStarImage within names below, and leaves the reveal's ea as it
  // was.
  if (!stars) return;
  static const char* names[] = {"starFx01Prefabs", "starFx02Prefabs", "starFx03Prefabs", "starFx04Prefabs",
                                "starFx05Prefabs"};
  copyEntry(*stars, currentStarFx, names[currentStarImage]);
  // Done after the copy, so a starFxController whose awake ran during it has already taken over
  // myStarFxController and receives the level.
  if (starFxController* reveal = starFxController::myStarFxController.get()) reveal->ea = currentLevel;
}

}  // namespace rb
