#include "progression/dailyReward.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "progression/Links.h"

namespace rb {

RB_REGISTER(dailyReward) { (void)t; }

namespace {
constexpr Vec3 kOutOfView{0, 999, 0};
}  // namespace

void dailyReward::start() {
  gameObject()->setPosition({0, 0, 0});
  const int day = progression::today();
  if (day == profile::getInt(profile::key::dailyRew5)) {
    engine().destroy(gameObject());
    return;
  }
  // The day is stamped only once the package is paid, so a panel without its reward
  // component offers it again on the next visit instead of losing it; meanwhile it goes back
  // out of view, since it has nothing to show and would only stand over the menu.
  if (gameObject()->sendMessage("DailyReward") == 0) {
    logLine("dailyReward: \"" + gameObject()->name + "\" has no GetResources to answer DailyReward; today's package is not paid");
    gameObject()->setPosition(kOutOfView);
    return;
  }
  profile::setInt(profile::key::dailyRew5, day);
}

}  // namespace rb
