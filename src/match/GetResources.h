#pragma once
// The one component that grants resources: it holds a pending amount of each of the fourteen
// reward kinds, fills them by the formulas of an occasion (story, multiplayer-style, survival,
// daily reward, chest contents), credits them to the profile and shows them in the panel's
// texts. Crediting never clears the amounts: crediting again pays the same again (the
// tripling video relies on that).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace rb {

class GetResources : public Component {
  RB_COMPONENT(GetResources)
public:
  bool ShowReward = false;  // true: the panel offers the reward video, so its plain OK goes

  int goldGet = 0, gemGet = 0;
  int fireGet = 0, starGet = 0, sunGet = 0, lightningGet = 0, waterGet = 0;
  int scrollGet = 0;
  int woodGet = 0, rockGet = 0, ironGet = 0, powderGet = 0, lavaGet = 0, diamondGet = 0;

  Handle<GameObject> gold, gem;
  Handle<GameObject> fire, star, sun, lightning, water;
  Handle<GameObject> scroll;
  Handle<GameObject> wood, rock, iron, powder, lava, diamond;

  Handle<GameObject> buttonOk;
  Handle<GameObject> buttonReward;

  void start() override;

  // Draws; each sets only the amounts it names.
  void RandomRunesSource(int num);
  void RandomRunes100p(int num);
  void RandomCraftSource(int num);
  void RandomGoldSource(int num);
  void RandomGemSource(int num);
  void RandomGem100p(int num);
  void RandomScrollChance();
  void ScrollGet(int num);

  // Credits every kind in table order.
  void SetResource();
  void SavePref(GameObject* textGo, int num, const std::string& prefName);

  // Occasions; each ends by crediting.
  void StoryModeRes();
  void StoryModeResDefeat();
  void MultiplayerModeRes(int wins);
  void SurvivalModeRes(int death);
  void DailyReward();

  // The crafting amount a survival run of `death` kills draws from.
  static int survivalCraftAmount(int death);
  static int survivalGemAmount(int death);
};

}  // namespace rb
