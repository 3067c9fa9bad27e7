#include "fight/BOT.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/physics/RigidBody2D.h"
#include "fight/BotMovePivot.h"
#include "fight/Controll.h"
#include "fight/MatchLink.h"

namespace rb {

RB_REGISTER(BOT) {
  t.field("Difficult", &BOT::Difficult)
      .field("movePivot", &BOT::movePivot)
      .field("CanDropWeapon", &BOT::CanDropWeapon)
      .field("targetPlayer", &BOT::targetPlayer)
      .field("pivotMove", &BOT::pivotMove)
      .field("skinNum", &BOT::skinNum)
      .state("speed", &BOT::speed)
      .state("distance", &BOT::distance)
      .state("wayPos", &BOT::wayPos)
      .state("action", &BOT::action)
      .state("timerDist", &BOT::timerDist)
      .state("timerAction", &BOT::timerAction)
      .state("timerWeapon", &BOT::timerWeapon)
      .state("rb2D", &BOT::rb2D)
      .state("oldPos", &BOT::oldPos)
      .state("oldPosTimer", &BOT::oldPosTimer)
      .state("rndActionMin", &BOT::rndActionMin)
      .state("rndActionMax", &BOT::rndActionMax)
      .state("atkActionDelay", &BOT::atkActionDelay)
      .state("moveActionDelay", &BOT::moveActionDelay)
      .state("rndDropHit", &BOT::rndDropHit)
      .state("targetWeapon", &BOT::targetWeapon)
      .op("SetBotDifficult", &BOT::SetBotDifficult)
      .op("FindTarget", &BOT::FindTarget)
      .op("FindFreeWeapon", &BOT::FindFreeWeapon)
      .op("MoveCharacter", &BOT::MoveCharacter)
      .op("WeaponToTarget", &BOT::WeaponToTarget)
      .op("SetPivotMove", &BOT::SetPivotMove);
}

namespace {

// One column of the difficulty table.
struct Difficulty {
  int actionMin;  // inclusive
  int actionMax;  // exclusive
  float attackDelay;
  float moveDelay;
};

constexpr Difficulty kDifficulties[11] = {
    {-3, 5, 3.0f, 2.5f}, {-3, 5, 2.0f, 2.5f}, {-2, 5, 2.0f, 2.0f}, {-1, 4, 1.0f, 2.0f},
    {-1, 3, 1.0f, 2.0f}, {-1, 3, 1.5f, 1.8f}, {-1, 2, 2.5f, 1.5f}, {0, 2, 3.0f, 1.5f},
    {0, 2, 4.0f, 1.5f},  {0, 2, 5.0f, 1.7f},  {0, 1, 1.0f, 1.5f},
};

Vec2 boxed(Vec2 v) { return Controll::limitKeepingDirection(v, 1); }

}  // namespace

void BOT::start() {
  if (MatchLink* match = MatchLink::inScene("BOT")) {
    players = &match->fighters();
    playersOwner = &match->linkComponent();
  }
  control = gameObject()->getComponent<Controll>();
  if (Controll* c = control.get()) {
    speed = c->speed;
    c->bot = true;
  } else {
    logLine("BOT on \"" + gameObject()->path() + "\": no Controll on the body; this fighter stands still");
  }
  prepareMovePivot();
  rb2D = gameObject()->getComponent<RigidBody2D>();
  SetBotDifficult(Difficult);
  FindTarget();
  if (skinNum >= 1 && control) control->SetSkin(skinNum);
}

// The fighter's own copy of the pivot template rides on this body; SetParent hands back the
// point to steer toward (SetPivotMove).
void BOT::prepareMovePivot() {
  const GameObject* pattern = movePivot.get();
  if (!pattern) {
    logLine("BOT on \"" + gameObject()->path() + "\": no movePivot template; this fighter cannot attack");
    return;
  }
  GameObject* copy = engine().instantiate(pattern, gameObject()->position(), pattern->rotation());
  movePivot = copy;
  if (auto* pivot = copy->getComponent<BotMovePivot>()) pivot->SetParent(gameObject());
  else logLine("BOT on \"" + gameObject()->path() + "\": the movePivot template has no BotMovePivot");
}

void BOT::SetPivotMove(GameObject* point) { pivotMove = point; }

BotMovePivot* BOT::pivotComponent() const {
  const GameObject* p = movePivot.get();
  return p ? p->getComponent<BotMovePivot>() : nullptr;
}

void BOT::SetBotDifficult(int dif) {
  Difficult = dif;
  if (dif < 0 || dif > 10) return;
  const Difficulty& d = kDifficulties[dif];
  rndActionMin = d.actionMin;
  rndActionMax = d.actionMax;
  atkActionDelay = d.attackDelay;
  moveActionDelay = d.moveDelay;
}

// The nearest other fighter of the match that is still there; ties keep the earlier entry.
void BOT::FindTarget() {
  if (!players || !playersOwner) return;
  float best = kNobodyNear;
  for (const Handle<GameObject>& entry : *players) {
    GameObject* other = entry.get();
    if (!other || other->destroyPending()) continue;
    const float d = (other->position() - gameObject()->position()).length();
    if (d < best && other != gameObject()) {
      targetPlayer = other;
      if (BotMovePivot* pivot = pivotComponent()) pivot->target = other;
      best = d;
    }
  }
}

// Two independent draws: the goal kept in targetWeapon and the weapon walked toward may differ.
void BOT::FindFreeWeapon() {
  const Controll* c = control.get();
  if (c && c->weapon) return;
  const std::vector<GameObject*> free = engine().findWithTag("WeaponFree");
  if (free.empty()) {
    noFreeWeapon();
    return;
  }
  Random& random = engine().random();
  const int count = static_cast<int>(free.size());
  targetWeapon = free[random.range(0, count)];
  const GameObject* way = free[random.range(0, count)];
  wayPos = way->position().xy() - bodyPosition();
}

// Nothing lies free: wander, and look again at the next decision.
void BOT::noFreeWeapon() {
  targetWeapon.reset();
  drawWanderWay();
  if (warnedNoWeapon) return;
  warnedNoWeapon = true;
  logLine("BOT on \"" + gameObject()->path() + "\": no weapon tagged \"WeaponFree\"; wandering until one lies free");
}

void BOT::drawWanderWay() {
  Random& random = engine().random();
  const float x = random.range(-1.0f, 1.0f);
  const float y = random.range(-1.0f, 1.0f);
  const float scale = random.range(0.1f, 1.0f);
  wayPos = Vec2{x, y} * scale;
}

void BOT::MoveCharacter(Vec2 move) {
  if (Controll* c = control.get()) c->MovePlayer(move);
}

void BOT::update() {
  if (!control) return;
  const float dt = engine().time().deltaTime();
  timerDist -= 3 * dt;
  timerAction -= dt;
  timerWeapon -= dt;
  if (timerDist < 0) {
    timerDist = 1;
    measureDistance();
  }
  if (timerAction < 0) Decide();
  wayPos = boxed(wayPos);
  if (action == kWander || action == kSeekWeapon) walk(dt);
  else if (action == kAttack) attack();
}

// Kept at its last value once the enemy is gone.
void BOT::measureDistance() {
  if (const GameObject* enemy = targetPlayer.get())
    distance = (enemy->position() - gameObject()->position()).length();
}

void BOT::Decide() {
  Random& random = engine().random();
  action = random.range(rndActionMin, rndActionMax);
  renewWeaponGoal();
  oldPosTimer = 0.7f;
  oldPos = gameObject()->position();
  if (action >= 0) {
    setBodyMass(1);
  } else {
    timerAction = random.range(moveActionDelay / 3, moveActionDelay);
    setBodyMass(0.5f);
  }
  if (action == kAttack) {
    timerAction = random.range(atkActionDelay * 0.5f, atkActionDelay);
    rndDropHit = CanDropWeapon ? random.range(0, 11) : 10;
  }
  if (action >= 1) {
    FindTarget();
    timerAction = random.range(0.2f, moveActionDelay * 0.5f);
    drawWanderWay();
  }
}

// An unarmed fighter seeks a weapon whatever it drew; its goal is renewed when gone or stale.
void BOT::renewWeaponGoal() {
  if (control && control->weapon) {
    targetWeapon.reset();
    return;
  }
  action = kSeekWeapon;
  if (!targetWeapon || timerWeapon < 0) {
    FindFreeWeapon();
    timerWeapon = 10;
  }
}

// Wandering and seeking: turn back when the body has not got 1 away from where it decided.
void BOT::walk(float dt) {
  oldPosTimer -= dt;
  if (oldPosTimer < 0) {
    if ((gameObject()->position() - oldPos).length() < 1) wayPos = -wayPos;
    oldPosTimer = 0.7f;
  }
  MoveCharacter(wayPos);
}

// Out of reach the pivot is kept pointing at the enemy, so the body closes in straight; within
// reach it spins and the body swings round after it.
void BOT::attack() {
  const float reach = rndDropHit == 0 ? kThrowReach : kReach;
  if (distance < reach) WeaponToTarget();
  else if (BotMovePivot* pivot = pivotComponent()) pivot->SetMove(BotMovePivot::kReAim);
  const GameObject* point = pivotMove.get();
  if (!point) {
    if (!warnedNoPivot) logLine("BOT on \"" + gameObject()->path() + "\": no pivot point to steer toward; it cannot attack");
    warnedNoPivot = true;
    return;
  }
  wayPos = point->position().xy() - bodyPosition();
  MoveCharacter(wayPos);
}

// The throw: only with a swinging weapon and the enemy between 22 and the reach away.
void BOT::WeaponToTarget() {
  Controll* c = control.get();
  GameObject* weapon = c ? c->weapon.get() : nullptr;
  const GameObject* enemy = targetPlayer.get();
  if (!weapon || !enemy) return;
  Vec2 dir = enemy->position().xy() - bodyPosition();
  auto* flying = weapon->getComponent<RigidBody2D>();
  if (!flying || !(flying->getVelocity().length() > 1) || !(distance > kThrowMinDistance)) return;
  flying->setVelocity({0, 0});
  dir = boxed(dir);
  action = -1;
  setBodyMass(0.5f);
  flying->setVelocity(dir * 20);
  timerAction = 0;
  c->ReleaseWeapon();
}

void BOT::setBodyMass(float kg) const {
  if (RigidBody2D* body = rb2D.get()) body->setMass(kg);
}

}  // namespace rb
