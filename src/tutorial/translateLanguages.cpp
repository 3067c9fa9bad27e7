/*
 * Does all its work in start: the scene hand-over and first-launch report come first, then the
 * language is stored for languageRead.
 */
#include "tutorial/translateLanguages.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/device/Device.h"
#include "engine/platform/Platform.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "services/analytics/Analytics.h"

namespace rb {

RB_REGISTER(translateLanguages) {
  t.field("rus", &translateLanguages::rus).field("canvass", &translateLanguages::canvass);
}

void translateLanguages::start() {
  if (engine().activeSceneName() == "firstScene") {
    engine().loadScene(1);
    // 0 means not yet reported; writing 1 keeps later launches from reporting again.
    if (profile::getInt(profile::key::SplashFirst) == 0) {
      profile::setInt(profile::key::SplashFirst, 1);
      if (Analytics* a = Analytics::instance()) a->ReportEvent("FirstTimeEvent", "Splash");
    }
  }
  language = platform().device.language();
}

}  // namespace rb
