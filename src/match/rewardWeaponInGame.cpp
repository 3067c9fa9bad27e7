/*
 * Counts story fights and, when the count is reached, freezes the game and offers a random weapon
 * whose picture is copied from the catalogue. start() picks weaponNum and stops time, and update()
 * reads the taps while the fight waits. The offer ends through the refusing button or through
 * CreateWeapon(), which drops the chosen weapon. Both endings must restore the time scale and the
 * controls, since these belong to the fight and outlive the offer.
 */
#include "match/rewardWeaponInGame.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "match/MainConfig.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "profile/WeaponCollector.h"
#include "services/ads/RewardedVideoAdCaller.h"

namespace rb {

RB_REGISTER(rewardWeaponInGame) {
  t.field("weapon_icon", &rewardWeaponInGame::weapon_icon)
      .field("weaponNum", &rewardWeaponInGame::weaponNum)
      .op("CreateWeapon", &rewardWeaponInGame::CreateWeapon);
}

namespace {

WeaponCollector* catalogue() {
  GameObject* holder = engine().find("_WeaponCollector");
  return holder ? holder->getComponent<WeaponCollector>() : nullptr;
}

// Gives null for a missing catalogue or an index outside 0 to count() - 1; both callers test for
// it.
GameObject* catalogueWeapon(int index) {
  WeaponCollector* c = catalogue();
  if (!c || index < 0 || index >= c->count()) return nullptr;
  return c->Weapons[static_cast<size_t>(index)].get();
}

}  // namespace

// Level 1 gives 18, so with kFirstIndex at 15 the offer is one of 15 to 17. From level 17 on the
// cap holds the end at 34.
int rewardWeaponInGame::indexEnd(int storyLevel) { return std::min(storyLevel + 17, kIndexCap); }

void rewardWeaponInGame::start() {
  MainConfig* mc = MainConfig::inScene("rewardWeaponInGame");
  if (!mc || !mc->StoryMode) {
    engine().destroy(gameObject());
    return;
  }
  // The fight is counted before the test: a stored 0, 1 or 2 becomes 1, 2 or 3, and only 3 or more
  // goes on to an offer.
  profile::addInt(profile::key::DoWeapRew, 1);
  if (profile::getInt(profile::key::DoWeapRew) < kEveryNthFight) {
    engine().destroy(gameObject());
    return;
  }
  // A story scene is named by its level number; a name that is no number counts as level 1. The
  // max below keeps the range at least one index wide.
  const int level = profile::parseInt(engine().activeSceneName()).value_or(1);
  weaponNum = engine().random().range(kFirstIndex, std::max(indexEnd(level), kFirstIndex + 1));
  GameObject* offered = catalogueWeapon(weaponNum);
  if (!offered) {
    // The count stays where it is, so the offer comes at the next story fight instead.
    logLine("rewardWeaponInGame: the weapon catalogue has no entry " + std::to_string(weaponNum) +
            "; no weapon offer in this fight");
    engine().destroy(gameObject());
    return;
  }
  GameObject* picture = offered->findChild("weap2");
  auto* from = picture ? picture->getComponent<SpriteRenderer>() : nullptr;
  auto* to = weapon_icon ? weapon_icon->getComponent<SpriteRenderer>() : nullptr;
  if (from && to) {
    to->setSprite(from->resolvedSprite());
    to->color = from->color;
  }
  if (Camera* cam = Camera::main()) {
    gameObject()->setParent(cam->gameObject(), false);
    gameObject()->setLocalPosition({0, 0, 0});
  }
  profile::setInt(profile::key::DoWeapRew, 0);
  engine().time().timeScale = 0;
  if (GameObject* controls = engine().find("Canvas")) {
    controls->setActive(false);
    hiddenControls_ = controls;
  }
}

void rewardWeaponInGame::giveControlsBack() {
  // Only the object this offer hid is switched on again; if none was hidden, nothing happens.
  if (GameObject* controls = hiddenControls_.get()) controls->setActive(true);
  hiddenControls_.reset();
}

void rewardWeaponInGame::update() {
  if (!Input::pointerDown() || Input::pointerOverUi()) return;
  Camera* cam = Camera::main();
  if (!cam) return;
  Collider2D* hit = Physics2D::overlapPoint(cam->screenToWorld(Input::pointerPosition()).xy());
  GameObject* button = hit ? hit->gameObject() : nullptr;
  if (!button || button->tag != "Button") return;
  if (button->name == "b_receiveWeapon") {
    if (auto* video = button->getComponent<RewardedVideoAdCaller>()) video->WatchRewardedVideo();
  } else if (button->name == "b_notNeedWeap") {
    engine().time().timeScale = 1;
    giveControlsBack();
    GameObject* parent = button->parent();
    // The offer's root is the button's grandparent.
    if (GameObject* offer = parent ? parent->parent() : nullptr) engine().destroy(offer);
  }
}

// Beside the hero's body, which is what moves; the root stays where the fighter was placed.
void rewardWeaponInGame::CreateWeapon() {
  // Time and controls come back before the lookups, so the fight goes on even when no weapon can
  // be dropped.
  engine().time().timeScale = 1;
  giveControlsBack();
  GameObject* hero = engine().find("HERO");
  GameObject* body = hero ? hero->findChild("_BodyMain") : nullptr;
  GameObject* at = body ? body : hero;
  GameObject* templ = catalogueWeapon(weaponNum);
  if (!at || !templ) {
    logLine(std::string("rewardWeaponInGame.CreateWeapon: ") + (at ? "no catalogue weapon" : "no \"HERO\"") +
            "; no weapon is dropped");
  } else {
    GameObject* dropped = engine().instantiate(templ, at->position() + Vec3{kDropOffset, 0, 0}, gameObject()->rotation());
    if (GameObject* marker = engine().find("weaponHere"))
      engine().instantiate(marker, dropped->position(), dropped->rotation());
  }
  engine().destroy(gameObject());
}

}  // namespace rb
