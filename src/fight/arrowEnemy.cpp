/*
 * Once separated from the object it was placed under, the arrow sits on the player's body and
 * turns toward that object each frame. The bot handle then decides its fate: an empty one removes
 * the arrow.
 */
#include "fight/arrowEnemy.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace rb {

RB_REGISTER(arrowEnemy) {
  t.state("parentBot", &arrowEnemy::parentBot).state("Hero", &arrowEnemy::Hero);
}

void arrowEnemy::start() {
  GameObject* hero = engine().find("HERO");
  Hero = hero ? hero->findChild("_BodyMain") : nullptr;
  if (!Hero) logLine("arrowEnemy: no \"HERO/_BodyMain\" to ride on; the arrow stays still");
  // Read before detaching: afterwards parent() would be null and update would take the bot for
  // gone.
  parentBot = gameObject()->parent();
  gameObject()->setParent(nullptr, true);
}

void arrowEnemy::update() {
  const GameObject* hero = Hero.get();
  if (!hero) return;
  gameObject()->setPosition(hero->position());
  const GameObject* bot = parentBot.get();
  if (!bot) {
    engine().destroy(gameObject());
    return;
  }
  const Vec2 toBot = bot->position().xy() - hero->position().xy();
  // An offset of (0, 30) is longer than 20 and gives 90 degrees; at 20 units or less the arrow is
  // parked at (50, 50, 50).
  if (toBot.length() > 20) gameObject()->setEulerAngles({0, 0, std::atan2(toBot.y, toBot.x) * kRadToDeg});
  else gameObject()->setPosition({50, 50, 50});
}

}  // namespace rb
