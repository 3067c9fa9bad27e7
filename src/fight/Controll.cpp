/*
 * Drives a fighter's body: movement, stun, the held weapon and the skin. The player is steered
 * from input in fixedUpdate, while a computer fighter's BOT calls MovePlayer itself. The stun
 * countdown, input steering and speed limit wait for StartFight; MovePlayer checks only the stun.
 * Health and looks reach beyond this object, to the Stats and the limb groups under its parent.
 */
#include "fight/Controll.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/input/Input.h"
#include "engine/physics/DistanceJoint2D.h"
#include "engine/physics/RigidBody2D.h"
#include "profile/Profile.h"
#include "fight/OnWeapon.h"
#include "fight/Stats.h"
#include "fight/WeaponMain.h"
#include "profile/SkinCollector.h"

namespace rb {

RB_REGISTER(Controll) {
  t.field("limitVelocity", &Controll::limitVelocity)
      .field("speed", &Controll::speed)
      .field("weapon", &Controll::weapon)
      .field("stun", &Controll::stun)
      .field("startFight", &Controll::startFight)
      .field("bot", &Controll::bot)
      .state("massLow", &Controll::massLow)
      .state("rb2D", &Controll::rb2D)
      .state("bashEffect", &Controll::bashEffect)
      .state("ButtonReleaseWeap", &Controll::ButtonReleaseWeap)
      .op("MovePlayer", &Controll::MovePlayer)
      .op("SetWeapon", &Controll::SetWeapon)
      .op("ReleaseWeapon", &Controll::ReleaseWeapon)
      .op("StartFight", &Controll::StartFight)
      .op("SetSkin", &Controll::SetSkin)
      .op("SetCharStats", &Controll::SetCharStats);
}

RigidBody2D* Controll::body() const { return rb2D.get(); }

Stats* Controll::rootStats() const {
  GameObject* root = gameObject()->parent();
  return root ? root->getComponent<Stats>() : nullptr;
}

void Controll::start() {
  // Zero counts as "not set"; used as a limit it would pin the body in place.
  if (limitVelocity == 0) limitVelocity = 999;
  rb2D = gameObject()->getComponent<RigidBody2D>();
  if (!rb2D) logLine("Controll on \"" + gameObject()->path() + "\": no RigidBody2D; the body cannot move");
  bashEffect = gameObject()->findChild("bashEffect");
  // A computer fighter's BOT may start after us; its presence already says what we are.
  static const TypeInfo* botType = findType("BOT");
  if (botType && gameObject()->getComponent(*botType)) bot = true;
  // The release button and the profile's skin and skills belong to the player alone; a computer
  // fighter gets its skin from BOT.
  if (bot) return;
  ButtonReleaseWeap = engine().find("ButtonReleaseWeap");
  setReleaseButton(false);
  SetSkin(profile::getInt("curSkin"));
  SetCharStats();
}

void Controll::fixedUpdate() {
  if (!startFight) return;
  countDownStun();
  if (!bot) steerFromInput();
  applyLimit();
}

void Controll::countDownStun() {
  // Zero still counts as stunned, since MovePlayer needs a value below it. The effect appears only
  // above 0.5 but is hidden only below 0, so a stun of 1 shows it to the end and one of 0.4 does
  // not bring it up.
  if (stun >= 0) {
    stun -= engine().time().fixedDeltaTime;
    if (stun > 0.5f) setBashEffect(true);
  } else {
    setBashEffect(false);
  }
}

void Controll::steerFromInput() {
  // Runs on every step while the button is held; after the first release the weapon is empty and
  // the call returns early.
  if (Input::secondaryHeld()) ReleaseWeapon();
  const Vec2 stick{Input::axis("Horizontal"), Input::axis("Vertical")};
  if (stick.x != 0 || stick.y != 0) {
    MovePlayer(stick);
    if (RigidBody2D* b = rb2D.get()) b->setMass(1);
    // Remembers that the stick was in use, so that the branch below runs once per letting go and
    // not on every idle step.
    massLow = 1;
  } else if (massLow == 1) {
    handOverWeaponSwing();
    massLow = 0;
    if (RigidBody2D* b = rb2D.get()) b->setMass(0.5f);
  }
}

// The first step after the stick is let go: the body takes over the swing of its weapon.
void Controll::handOverWeaponSwing() {
  GameObject* w = weapon.get();
  RigidBody2D* wb = w ? w->getComponent<RigidBody2D>() : nullptr;
  if (!wb) return;
  // Both bodies get the same velocity: a weapon moving at (10, 0) leaves the two at (6.3, 0).
  const Vec2 v = wb->getVelocity() * 0.63f;
  wb->setVelocity(v);
  if (RigidBody2D* b = rb2D.get()) b->setVelocity(v);
}

// Limits each axis, not the length, and scales the other axis by the same ratio. With limit 10,
// (20, 40) becomes (10, 20) and then (5, 10), while (10, 10) passes unchanged. The limit must be
// above zero, which also keeps the divisors from being zero.
Vec2 Controll::limitKeepingDirection(Vec2 v, float limit) {
  if (v.x > limit) v = {limit, v.y * limit / v.x};
  if (v.x < -limit) v = {-limit, v.y * -limit / v.x};
  if (v.y > limit) v = {v.x * limit / v.y, limit};
  if (v.y < -limit) v = {v.x * -limit / v.y, -limit};
  return v;
}

void Controll::applyLimit() {
  RigidBody2D* b = rb2D.get();
  if (!b) return;
  const Vec2 v = b->getVelocity();
  const Vec2 limited = limitKeepingDirection(v, limitVelocity);
  if (limited != v) b->setVelocity(limited);
}

void Controll::MovePlayer(Vec2 move) {
  if (!(stun < 0)) return;
  // Sets a velocity, not a displacement, so the fixed step is just a scale here: speed 50 with a
  // 0.02 s step gives 10 units per second at full stick, however often it is called.
  if (RigidBody2D* b = rb2D.get()) b->setVelocity(move * speed * engine().time().fixedDeltaTime * 10);
}

void Controll::SetWeapon(GameObject* gg) {
  weapon = gg;
  if (!bot) setReleaseButton(true);
}

void Controll::ReleaseWeapon() {
  GameObject* w = weapon.get();
  if (!w) {
    weapon.reset();
    return;
  }
  // The joint is switched off, not removed, and the weapon loses its player before OnWeapon is
  // added, unless it already has one.
  if (auto* joint = w->getComponent<DistanceJoint2D>()) joint->setEnabled(false);
  if (auto* wm = w->getComponent<WeaponMain>()) wm->player.reset();
  if (!w->getComponent<OnWeapon>()) w->addComponent<OnWeapon>();
  // Seam for the tutorial of scene "2": its TUTORIAL2 on the main camera will answer this
  // (step 99 becomes 3 and the thrown weapon stays its own player). Nobody answers yet.
  if (Camera* cam = Camera::main()) cam->gameObject()->sendMessage("TutorialWeaponReleased", Value(w));
  weapon.reset();
  if (!bot) setReleaseButton(false);
}

void Controll::StartFight() { startFight = true; }

void Controll::SetSkin(int skn) {
  GameObject* holder = engine().find("_SkinCollector");
  const SkinCollector* skins = holder ? holder->getComponent<SkinCollector>() : nullptr;
  if (!skins) {
    logLine("Controll.SetSkin: no \"_SkinCollector\" with a SkinCollector; skin " + std::to_string(skn) + " not applied");
    return;
  }
  // Checked before anything changes, so a bad number leaves both health and looks as they were.
  if (!skins->hasSkin(skn)) {
    logLine("Controll.SetSkin: skin " + std::to_string(skn) + " is not a whole entry of the catalogue; not applied");
    return;
  }
  if (Stats* s = rootStats()) {
    // Added to the current hp, so a second call would add another bonus on top.
    s->hp += static_cast<float>(skins->hpBonusOf(skn));
    s->SetHpMax();
  }
  if (auto* look = gameObject()->getComponent<SpriteRenderer>()) look->SetSprite(skins->bodyOf(skn));
  GameObject* root = gameObject()->parent();
  for (size_t i = 0; root && i < root->childCount(); ++i) {
    GameObject* group = root->child(i);
    std::string art;
    if (group->name == "FOOT") art = skins->legOf(skn);
    else if (group->name == "HAND") art = skins->handOf(skn);
    else if (group->name == "HEAD") art = skins->headOf(skn);
    else continue;
    // Every direct child of the group gets the same sprite; children without a SpriteRenderer are
    // skipped.
    for (size_t k = 0; k < group->childCount(); ++k)
      if (auto* look = group->child(k)->getComponent<SpriteRenderer>()) look->SetSprite(art);
  }
}

void Controll::SetCharStats() {
  if (Stats* s = rootStats()) {
    // Health, stun resistance and speed build on the values already there: maxHp 4 adds 40 hp,
    // stunLess 3 changes stunResist by -0.09. Revive chance and regeneration below are overwritten
    // instead.
    s->hp += 10.0f * static_cast<float>(profile::getInt("maxHp"));
    s->SetHpMax();
    s->stunResist += -0.03f * static_cast<float>(profile::getInt("stunLess"));
  } else {
    logLine("Controll.SetCharStats: the fighter root has no Stats; health skills not applied");
  }
  speed += 2.0f * static_cast<float>(profile::getInt("speed"));
  if (Stats* s = rootStats()) {
    s->chanceRevive = static_cast<float>(profile::getInt("chanceRevive"));
    s->regenHp = static_cast<float>(profile::getInt("regenHp"));
  }
}

void Controll::setBashEffect(bool shown) const {
  if (GameObject* fx = bashEffect.get()) fx->setActive(shown);
}

// Does nothing when no button was found at the start.
void Controll::setReleaseButton(bool shown) const {
  if (GameObject* b = ButtonReleaseWeap.get()) b->setActive(shown);
}

}  // namespace rb
