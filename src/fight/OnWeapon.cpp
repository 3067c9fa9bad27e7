/*
 * Decides at start whether a weapon is held or free by its distance joint, and lets a free one be
 * taken on contact. The search climbs from the touched part to its parent and looks there for a
 * "_BodyMain" whose Controll has empty hands.
 */
#include "fight/OnWeapon.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/RigidBody2D.h"
#include "fight/Controll.h"
#include "fight/WeaponMain.h"

namespace rb {

RB_REGISTER(OnWeapon) {}

void OnWeapon::start() {
  const auto* joint = gameObject()->getComponent<DistanceJoint2D>();
  if (!joint) {
    logLine("OnWeapon on \"" + gameObject()->name + "\": no DistanceJoint2D, it cannot be picked up");
    engine().destroy(this);
    return;
  }
  if (!joint->enabled()) {
    gameObject()->tag = "WeaponFree";
    return;
  }
  gameObject()->tag = "Weapon";
  engine().destroy(this);
}

void OnWeapon::onContactBegin(const Contact2D& contact) {
  GameObject* part = contact.otherObject;
  const auto* weapon = gameObject()->getComponent<WeaponMain>();
  if (!part || part->tag != "Hero" || !weapon || weapon->lastPlayer) return;
  GameObject* root = part->parent();
  for (size_t i = 0; root && i < root->childCount(); ++i) {
    GameObject* body = root->child(i);
    const auto* control = body->name == "_BodyMain" ? body->getComponent<Controll>() : nullptr;
    if (control && !control->weapon) {
      pickUp(body);
      return;
    }
  }
}

void OnWeapon::pickUp(GameObject* body) {
  auto* holder = body->getComponent<RigidBody2D>();
  auto* joint = gameObject()->getComponent<DistanceJoint2D>();
  if (!holder || !joint) return;
  // Moved onto the body before the joint is enabled, so the joint does not begin overstretched.
  gameObject()->setPosition(body->position());
  body->sendMessage("SetWeapon", Value(gameObject()));
  joint->connectedBody = holder;
  joint->setEnabled(true);
  // Fills lastPlayer, so another contact arriving before this component is gone fails the test in
  // onContactBegin.
  gameObject()->getComponent<WeaponMain>()->SetPlayer(body);
  engine().destroy(this);
}

}  // namespace rb
