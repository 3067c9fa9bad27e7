/*
 * Turns a weapon's collisions into damage and keeps its ownership, effects and collision mode
 * current. After start has gathered the body, the child objects and the player's body, update runs
 * the timers down each frame, while fixedUpdate decides whether the coming physics step needs
 * continuous collision. A contact passes from onContactBegin to Hit, which sorts it by the struck
 * object's tag, and for a fighter on through hitFighter to DoDamage and the Stats on the struck
 * root. Credit follows lastPlayer rather than player, so a thrown weapon still counts for its
 * thrower.
 */
#include "fight/WeaponMain.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/graphics/TextMesh.h"
#include "engine/physics/RigidBody2D.h"
#include "fight/FightEffects.h"
#include "fight/Stats.h"
#include "fight/fireDamage.h"
#include "fight/MatchLink.h"

namespace rb {

RB_REGISTER(WeaponMain) {
  t.field("weaponName", &WeaponMain::weaponName)
      .field("damage", &WeaponMain::damage)
      .field("chanceDisarm", &WeaponMain::chanceDisarm)
      .field("chanceCrit", &WeaponMain::chanceCrit)
      .field("critDamage", &WeaponMain::critDamage)
      .field("stunCoeficient", &WeaponMain::stunCoeficient)
      .field("lifeSteal", &WeaponMain::lifeSteal)
      .field("backDamage", &WeaponMain::backDamage)
      .field("fireDamage", &WeaponMain::fireDamage)
      .field("player", &WeaponMain::player)
      .field("lastPlayer", &WeaponMain::lastPlayer)
      .state("hitEffect", &WeaponMain::hitEffect)
      .state("playerHero", &WeaponMain::playerHero)
      .state("freeWeapon", &WeaponMain::freeWeapon)
      .state("dmgText", &WeaponMain::dmgText)
      .state("timerDamage", &WeaponMain::timerDamage)
      .state("timerLastPlayer", &WeaponMain::timerLastPlayer)
      .state("timerHitEffect", &WeaponMain::timerHitEffect)
      .state("timerEffectApply", &WeaponMain::timerEffectApply)
      .op("DoDamage", &WeaponMain::DoDamage)
      .op("StartEffect", &WeaponMain::StartEffect)
      .op("StopEffect", &WeaponMain::StopEffect)
      .op("SetPlayer", &WeaponMain::SetPlayer);
}

void WeaponMain::start() {
  body_ = gameObject()->getComponent<RigidBody2D>();
  line_ = gameObject()->getComponent<LineRenderer>();
  timerEffectApply = 1;
  // Scene data holds only the bonus over 1.5: a stored 0.5 makes criticals multiply by 2.0. The
  // addition is made in place, so running it twice would raise the factor again.
  critDamage += 1.5f;
  prepareChildren();
  StopEffect();
  dmgText = fight::findTemplate("dmgText", "WeaponMain");
  if (MatchLink* match = MatchLink::inScene("WeaponMain")) playerHero = match->playerBody();
}

void WeaponMain::prepareChildren() {
  // Smoke takes the sprite of "weap2" only when that child comes earlier in the order; otherwise
  // it gets the sprite on the weapon object itself.
  GameObject* picture = gameObject();
  for (size_t i = 0; i < gameObject()->childCount(); ++i) {
    GameObject* c = gameObject()->child(i);
    if (c->name == "freeWeapon") freeWeapon = c;
    else if (c->name == "effectHitWeapon") hitEffect = c;
    else if (c->name == "weap2") picture = c;
    else if (c->name == "Smoke") {
      auto* smoke = c->getComponent<ParticleSystem>();
      auto* art = picture->getComponent<SpriteRenderer>();
      if (smoke && art) smoke->sprite = art->sprite;
    }
  }
}

void WeaponMain::update() {
  const float dt = engine().time().deltaTime();
  timerHitEffect -= dt;
  timerDamage -= dt;
  timerEffectApply -= dt;
  // Runs once, about a second after start, so stats written to the weapon within that second still
  // choose its effects. The value -500 lies below the window and only sinks further.
  if (timerEffectApply < 0 && timerEffectApply > -100) {
    timerEffectApply = -500;
    attachElementEffects();
  }
  // The window from -10 to 0 marks an effect that has just run out. A hit sets 0.1, the countdown
  // crosses 0, the effect is stopped once, and -11 parks the timer outside the window until the
  // next hit.
  if (timerHitEffect < 0 && timerHitEffect > -10) {
    StopEffect();
    timerHitEffect = -11;
  }
  showHolderLine();
  countDownRelease(dt);
}

void WeaponMain::attachElementEffects() {
  if (fireDamage > 0) attachEffect("fireWeapon");
  if (stunCoeficient > 1.5f) attachEffect("electicWeapon");
  if (chanceDisarm > 15) attachEffect("sunWeapon");
}

void WeaponMain::attachEffect(const char* templateName) {
  GameObject* self = gameObject();
  if (GameObject* fx = fight::copyTemplate(templateName, "WeaponMain", self->position(), self->rotation(), self))
    fx->setLocalPosition({0, -1, 0});
}

void WeaponMain::showHolderLine() {
  LineRenderer* line = line_.get();
  GameObject* holder = player.get();
  if (!holder) {
    if (line) line->setEnabled(false);
    return;
  }
  if (GameObject* marker = freeWeapon.get()) marker->setActive(false);
  if (!line) return;
  line->setEnabled(true);
  line->SetPositionCount(2);
  line->SetPosition(0, gameObject()->position());
  line->SetPosition(1, holder->position());
}

void WeaponMain::countDownRelease(float dt) {
  // The 2 seconds are refilled while the weapon is held, so the countdown starts full when player
  // is cleared and lastPlayer remains. When it ends, hits are credited to nobody and the marker
  // appears.
  if (player || !lastPlayer) {
    timerLastPlayer = 2;
    return;
  }
  timerLastPlayer -= dt;
  if (timerLastPlayer < 0) {
    lastPlayer.reset();
    if (GameObject* marker = freeWeapon.get()) marker->setActive(true);
  }
}

void WeaponMain::StartEffect() {
  GameObject* fx = hitEffect.get();
  if (!fx) return;
  // Switched off before it is moved and on again afterwards, so a hit during a running effect gets
  // a fresh activation.
  fx->setActive(false);
  fx->setParent(gameObject(), false);
  fx->setLocalPosition({0, -1, 0});
  fx->setActive(true);
}

void WeaponMain::StopEffect() {
  // Only detaches the effect; the object stays active, and StartEffect hangs it back on the
  // weapon.
  if (GameObject* fx = hitEffect.get()) fx->setParent(nullptr, true);
}

void WeaponMain::SetPlayer(GameObject* pl) {
  // Passing null drops the credit at once, without the 2 seconds of grace; to keep it, clear
  // player alone.
  player = pl;
  lastPlayer = pl;
}

namespace {
// The thinnest part of a fighter a weapon can hit: a limb's width. A weapon that moves less than
// half of it in one physics step cannot step over it, so Box2D's cheaper discrete collision will
// see the touch; only faster weapons are swept (a time-of-impact search against every body).
constexpr float kThinnestPart = 0.22f;
// How far a limb reaches from its hinge: its tip's speed is its turn rate times this.
constexpr float kLimbLength = 0.75f;
}  // namespace

RigidBody2D* WeaponMain::ownBody() {
  // Also before start (a driver call, a hit in the first step) and after a body was added late.
  if (!body_) body_ = gameObject()->getComponent<RigidBody2D>();
  return body_.get();
}

RigidBody2D* WeaponMain::holderBody() {
  GameObject* holder = player.get();
  // The look-up is repeated only when the holder changes, so a body added later to the same holder
  // goes unnoticed.
  if (holder != holderSeen_.get()) {
    holderSeen_ = holder;
    holderBody_ = holder ? holder->getComponent<RigidBody2D>() : nullptr;
  }
  return holderBody_.get();
}

void WeaponMain::fixedUpdate() {
  RigidBody2D* body = ownBody();
  if (!body || !body->box2dBody()) return;
  // The limit is 0.11 m per step: with a step of 0.02 s, sweeping begins above 5.5 m/s.
  body->bullet = sweepSpeed(*body) * engine().time().fixedDeltaTime > kThinnestPart * 0.5f;
}

float WeaponMain::sweepSpeed(const RigidBody2D& body) {
  const b2Body* b = body.box2dBody();
  // Measured once, since a rigid body's points keep their distance from its centre of mass.
  // Colliders added or resized later are not counted unless reach is set below 0 again.
  if (reach < 0) {
    reach = 0;
    const b2Vec2 centre = b->GetWorldCenter();
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
      for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
        b2AABB box;
        f->GetShape()->ComputeAABB(&box, b->GetTransform(), child);
        // Distance to the farthest corner of the box, which is never less than that of the shape
        // inside it, so reach may be too large but not too small.
        const float dx = std::max(std::abs(box.lowerBound.x - centre.x), std::abs(box.upperBound.x - centre.x));
        const float dy = std::max(std::abs(box.lowerBound.y - centre.y), std::abs(box.upperBound.y - centre.y));
        reach = std::max(reach, std::sqrt(dx * dx + dy * dy));
      }
  }
  // Turn rate times reach is the speed of the outermost point: 10 rad/s at 1 m adds 10 m/s.
  const float spin = std::abs(b->GetAngularVelocity()) * reach;
  float speed = b->GetLinearVelocity().Length() + spin;
  // The rope drags a held weapon along at its holder's speed within the step.
  if (const RigidBody2D* held = holderBody()) speed = std::max(speed, held->getVelocity().length());
  // What counts is the speed against what it may meet: every body near enough for Box2D to pair
  // with it (a fast body's pairs reach ahead of it), with a limb's turn about its own hinge.
  for (const b2ContactEdge* e = b->GetContactList(); e; e = e->next) {
    const b2Body* other = e->other;
    if (other->GetType() == b2_staticBody) continue;
    // Relative velocity, so a weapon at 3 m/s meeting a body coming at 4 m/s counts as 7 before
    // the turning is added.
    const float closing = (b->GetLinearVelocity() - other->GetLinearVelocity()).Length() + spin +
                          std::abs(other->GetAngularVelocity()) * kLimbLength;
    speed = std::max(speed, closing);
  }
  return speed;
}

float WeaponMain::weaponSpeed() {
  const RigidBody2D* body = ownBody();
  return body ? body->getVelocity().length() : 0.0f;
}

void WeaponMain::onContactBegin(const Contact2D& contact) {
  if (contact.otherObject) Hit(contact.otherObject);
}

void WeaponMain::Hit(GameObject* struck) {
  StartEffect();
  timerHitEffect = 0.1f;
  // The effect above shows on every contact, but damage and sound wait until the cooldown is below
  // 0.
  if (timerDamage >= 0) return;
  const float speed = weaponSpeed();
  auto* sound = gameObject()->getComponent<AudioSource>();
  if (sound) sound->volume = 1;
  if (struck->tag == "Hero" || struck->tag == "ForHit") {
    GameObject* owner = lastPlayer.get();
    // Fighter parts share one root as parent, so equal parents mean the weapon touched its own
    // holder or thrower. The effect is then taken back, and -15 keeps update from stopping it
    // again.
    if (!owner) {
      // Free: lying or falling, it hurts nobody.
    } else if (struck->parent() == owner->parent()) {
      timerHitEffect = -15;
      StopEffect();
    } else {
      hitFighter(struck, speed);
    }
  } else if (struck->tag == "Weapon") {
    fight::playHitSound(gameObject());
  }
  // Whatever was touched starts the cooldown, the ground and the owner's own body included.
  timerDamage = 0.5f;
}

void WeaponMain::hitFighter(GameObject* struck, float speed) {
  fight::playHitSound(gameObject());
  GameObject* text = nullptr;
  if (GameObject* t = dmgText.get()) {
    text = engine().instantiate(t, gameObject()->position(), t->rotation());
    fight::startTextEffect(text);
  }
  TextMesh* label = text ? text->getComponent<TextMesh>() : nullptr;
  float dd = hitDamage(speed);
  // A chance of 0 never wins, because the lowest draw is 0. At speed 20 and damage 10 the base is
  // 14; with a factor of 2.0 a critical deals 28 and shows "!28".
  if (chanceCrit > static_cast<float>(engine().random().range(0, 100))) {
    if (label) {
      label->color = Color::red();
      label->text = "!";
    }
    if (text) text->setLocalScale(text->localScale() * 1.2f);
    dd *= critDamage;
  }
  GameObject* pp = struck->parent();
  if (pp) {
    DoDamage(dd, pp);
    setOnFire(pp, struck);
  }
  // Appended to keep the "!", so any text already in the template stays in front of the number.
  // Fractions are cut off, not rounded.
  if (label) label->text += std::to_string(static_cast<int>(dd));
  timerHitEffect = 0.5f;
}

void WeaponMain::setOnFire(GameObject* root, GameObject* struck) const {
  // One burn at a time: a fighter already burning is neither refreshed nor stacked. The rb::
  // prefix is needed because the member fireDamage hides the type of that name.
  if (!(fireDamage > 0) || root->getComponent<rb::fireDamage>()) return;
  root->addComponent<rb::fireDamage>()->dmg = fireDamage;
  GameObject* flame = fight::findTemplate("flameEffect", "WeaponMain");
  if (!flame) return;
  GameObject* copy = engine().instantiate(flame, struck->position(), flame->rotation(), struck);
  copy->setLocalPosition({0, 0, 0});
  engine().destroy(copy, 10);
}

void WeaponMain::DoDamage(float dd, GameObject* pp) {
  // Stats on a fighter killed by this blow stays until the end of the frame, so the push and the
  // disarm roll below can still use it.
  Stats* struck = Stats::aliveOn(pp);
  if (!struck) return;
  struck->DoDamage(dd, stunCoeficient);
  const RigidBody2D* body = ownBody();
  struck->AddVelocity(body ? body->getVelocity() : Vec2{});
  if (chanceDisarm > static_cast<float>(engine().random().range(0, 100))) struck->DisarmCharacter();
  GameObject* owner = lastPlayer.get();
  // Healing is a share of the damage dealt, not of the health actually lost: 10 percent of 30
  // restores 3.
  if (Stats* thief = owner && owner->parent() ? owner->parent()->getComponent<Stats>() : nullptr)
    thief->RestoreHp(lifeSteal / 100 * dd);
  // Only the player's own hits shake the camera, thrown ones included. CameraShake caps the
  // strength at 0.55, which is reached at 11 damage.
  if (owner && playerHero && owner == playerHero.get()) fight::shakeCamera(dd * 0.05f);
}

}  // namespace rb
