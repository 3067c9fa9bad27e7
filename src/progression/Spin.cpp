/*
 * Runs the wheel as two countdowns that start negative and rise towards zero: timer while it
 * turns, then timer2 while taps stay blocked. DoSpin starts the first, update advances both,
 * endSpin starts the second and pays through SelectPrize, and endCoolDown gives the page back. The
 * price plate and the tap blocker are shown and hidden by moving them, so each move out needs its
 * matching move back.
 */
#include "progression/Spin.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/device/DatePattern.h"
#include "engine/platform/Platform.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "progression/Links.h"

namespace rb {

RB_REGISTER(Spin) {
  t.field("EffectSpin", &Spin::EffectSpin)
      .field("timer", &Spin::timer)
      .field("timer2", &Spin::timer2)
      .field("spinCircle", &Spin::spinCircle)
      .op("DoSpin", &Spin::DoSpin)
      .op("SelectPrize", &Spin::SelectPrize);
}

// The row order is the draw's result, and each angle range must match its sector on the wheel
// picture. Gold has no counter because it is paid through setGoldGem.
const Spin::Prize Spin::kPrizes[8] = {
    {"upgrade scroll", "scrollUpgrade", 1, 5, 40}, {"wood", "wood", 50, 50, 85},
    {"iron", "iron", 50, 95, 130},                 {"lava", "lava", 50, 138, 175},
    {"rock", "rock", 50, 185, 220},                {"diamond", "diamond", 50, 225, 265},
    {"powder", "powder", 50, 275, 310},            {"gold", nullptr, 4000, 320, 355},
};

namespace {

constexpr const char* kDatePattern = "yyMMddHHmmssmm";
constexpr float kSpinSeconds = 2.5f;
constexpr float kCoolDownSeconds = 2.5f;
constexpr float kTurnDegreesPerSecond = 1500;
constexpr float kPlateAway = 999;       // the price plate's trip out of view during a spin
constexpr float kFreeSpinAway = 9999;   // ... and for good while the free spin is offered

void movePlate(float dx) {
  if (GameObject* plate = engine().find("spinCostPlane")) plate->translate({dx, 0, 0}, Space::World);
}

}  // namespace

int Spin::drawPrize(Random& random) {
  // Scroll needs three zeros in a row: 1/8 × 1/8 × 1/3 = 1/192. Wood and iron gain from the third
  // draw and come to 28/192 each, the other five to 27/192 each.
  int r = random.range(0, 8);
  if (r == 0) r = random.range(0, 8);
  if (r == 0) r = random.range(0, 3);
  return r;
}

int Spin::drawAngle(int prize, Random& random) { return random.range(kPrizes[prize].angleMin, kPrizes[prize].angleMax); }

void Spin::start() {
  spinCircle = engine().find("spinCircle");
  const DateTime now = platform().clock.now();
  std::string stored = profile::getText(profile::key::spine);
  // With no date stored, the current time is saved and compared at once, so the free spin is
  // offered straight away.
  if (stored.empty()) {
    stored = formatDate(now, kDatePattern);
    profile::setText(profile::key::spine, stored);
  }
  // The stored text keeps whole seconds only, so "later" holds from that same second on.
  const auto first = parseDate(stored, kDatePattern);
  if (!first) logLine("Spin: the wheel date \"" + stored + "\" is unreadable; no free spin offered");
  else if (now >= *first) movePlate(kFreeSpinAway);
  if (GameObject* badge = engine().find("redMarkerSpin")) engine().destroy(badge);
}

void Spin::DoSpin() {
  if (GameObject* plate = engine().find("spinCostPlane")) {
    // The absolute position first cancels the free-spin offset. From x = 0 the plate goes to 999,
    // and endCoolDown's -999 brings it back to exactly 0.
    plate->setPosition({0, -2.2f, 0});
    plate->translate({kPlateAway, 0, 0}, Space::World);
  }
  timer = -kSpinSeconds;
  if (GameObject* blocker = engine().find("blockBottons")) blocker->setLocalPosition({0, 0, -3});
}

void Spin::update() {
  const float dt = engine().time().deltaTime();
  if (timer < 0) {
    timer += dt;
    if (GameObject* wheel = spinCircle.get()) wheel->rotate({0, 0, 1}, kTurnDegreesPerSecond * dt);
  }
  // Both timers rest at 0, and the strict comparisons keep a resting timer from ending anything.
  if (timer > 0) endSpin();
  if (timer2 < 0) {
    timer2 += dt;
    if (timer2 > 0) endCoolDown();
  }
}

void Spin::endSpin() {
  timer = 0;
  // Set before update reaches its timer2 check, so the cool-down already counts this frame's time.
  timer2 = -kCoolDownSeconds;
  if (GameObject* effect = EffectSpin.get()) {
    GameObject* copy = engine().instantiate(effect, gameObject()->position(), gameObject()->rotation());
    copy->setLocalScale(copy->localScale() * 2.5f);
  }
  SelectPrize();
}

void Spin::endCoolDown() {
  timer2 = 0;
  movePlate(-kPlateAway);
  if (GameObject* blocker = engine().find("blockBottons")) blocker->setLocalPosition({0, kPlateAway, -3});
}

void Spin::SelectPrize() {
  const int r = drawPrize(engine().random());
  lastPrize_ = r;
  const Prize& p = kPrizes[r];
  GameObject* wheel = spinCircle.get();
  // The angle is absolute, so it replaces whatever the turning left behind. Wood, for example,
  // lands on a whole degree from 50 to 84.
  if (wheel) wheel->setLocalRotation(Quat::euler(0, 0, static_cast<float>(drawAngle(r, engine().random()))));
  if (p.counter) profile::addInt(p.counter, p.amount);
  else progression::setGoldGem("Spin", p.amount, 0);
  // Scrolls are not among the stocks a craftItem shows, so draw 0 skips the refresh.
  if (r != 0) progression::refreshCraftScreen();
  progression::label(engine().find("t_spinPrize"), "+" + std::to_string(p.amount) + " " + p.name);
  progression::playSound(wheel);
}

}  // namespace rb
