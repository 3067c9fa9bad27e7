#include "menu/unlockOnline.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "menu/MenuUi.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"

namespace rb {

RB_REGISTER(unlockOnline) { t.field("texts", &unlockOnline::texts); }

void unlockOnline::start() {
  // A story level that does not read as a number counts as not far enough.
  const int level = profile::parseInt(profile::getText(profile::key::StoryLevel)).value_or(0);
  if (level >= kUnlockLevel) {
    if (texts) engine().destroy(texts.get());
    return;
  }
  menu::setColor(gameObject(), {0.4f, 0.4f, 0.4f, 1});
  gameObject()->tag = "Untagged";
}

}  // namespace rb
