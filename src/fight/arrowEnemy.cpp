#include "fight/arrowEnemy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(arrowEnemy) {
  t.state("parentBot", &arrowEnemy::parentBot).state("Hero", &arrowEnemy::Hero);
}

// Never freed: an engine torn down at program exit still disables its arrows after every
// function-local static made later than it is gone.
std::vector<arrowEnemy*>& arrowEnemy::live() {
  static auto* arrows = new std::vector<arrowEnemy*>();
  return *arrows;
}

void arrowEnemy::onEnable() { live().push_back(this); }

void arrowEnemy::onDisable() {
  auto& arrows = live();
  arrows.erase(std::remove(arrows.begin(), arrows.end(), this), arrows.end());
}

void arrowEnemy::start() {
  GameObject* hero = engine().find("HERO");
  Hero = hero ? hero->findChild("_BodyMain") : nullptr;
  if (!Hero) logLine("arrowEnemy: no \"HERO/_BodyMain\" to ride on; the arrow stays still");
  parentBot = gameObject()->parent();
  gameObject()->setParent(nullptr, true);
  if (gameObject()->childCount() > 0) {
    artBase_ = gameObject()->child(0)->localPosition();
    haveArt_ = true;
  }
}

void arrowEnemy::update() {
  const GameObject* hero = Hero.get();
  if (!hero) return;
  gameObject()->setPosition(hero->position());
  const GameObject* bot = parentBot.get();
  if (!bot) {
    slot_ = -1;
    engine().destroy(gameObject());
    return;
  }
  const Vec2 toBot = bot->position().xy() - hero->position().xy();
  if (toBot.length() > 20) {
    angle_ = std::atan2(toBot.y, toBot.x) * kRadToDeg;
    gameObject()->setEulerAngles({0, 0, angle_});
    slot_ = slotAmongEarlierArrows();
    placeArt();
  } else {
    slot_ = -1;
    gameObject()->setPosition({50, 50, 50});
  }
}

// Arrows update in creation order, so the earlier ones already hold this frame's direction.
int arrowEnemy::slotAmongEarlierArrows() const {
  int slot = 0;
  for (const arrowEnemy* other : live()) {
    if (other == this) break;
    if (other->slot_ < 0) continue;
    float apart = std::fabs(std::remainder(other->angle_ - angle_, 360.0f));
    if (apart < kSameDirectionDegrees) slot = std::max(slot, other->slot_ + 1);
  }
  return slot;
}

void arrowEnemy::placeArt() {
  if (!haveArt_) return;
  Vec3 at = artBase_;
  at.x += kStackSpacing * static_cast<float>(slot_);
  gameObject()->child(0)->setLocalPosition(at);
}

}  // namespace rb
