#include "fight/weaponArrow.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/DistanceJoint2D.h"

namespace rb {

RB_REGISTER(weaponArrow) { t.field("weapon", &weaponArrow::weapon); }

void weaponArrow::update() {
  GameObject* w = weapon.get();
  if (!w) return;
  gameObject()->setPosition(w->position());
  const auto* joint = w->getComponent<DistanceJoint2D>();
  if (!joint || !joint->enabled()) return;
  // Seam for the tutorial of scene "2": its TUTORIAL2 on the main camera will answer this by
  // moving to step 7. Nobody answers yet.
  if (Camera* cam = Camera::main()) cam->gameObject()->sendMessage("TutorialWeaponPicked");
  engine().destroy(gameObject());
}

}  // namespace rb
