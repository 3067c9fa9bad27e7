/*
 * Writes the level number into the story caption once, hangs the caption on the main camera, and
 * then waits for the match config to report the end of the fight before switching the three text
 * layers off.
 */
#include "match/levelTextNum.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/Camera.h"
#include "match/MainConfig.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"

namespace rb {

RB_REGISTER(levelTextNum) {
  t.field("texts", &levelTextNum::texts).field("texts1", &levelTextNum::texts1).field("texts2", &levelTextNum::texts2);
}

void levelTextNum::start() {
  MainConfig* mc = MainConfig::inScene("levelTextNum");
  if (!mc || !mc->StoryMode) {
    // config_ is still empty on this path, so an update() that runs before the removal returns at
    // once.
    engine().destroy(gameObject());
    gameObject()->setActive(false);
    return;
  }
  config_ = mc;
  if (Camera* cam = Camera::main()) {
    gameObject()->setParent(cam->gameObject(), false);
    // Zero is relative to the camera here, so the caption sits on it and travels with it.
    gameObject()->setLocalPosition({0, 0, 0});
  } else {
    logLine("levelTextNum: no main camera; the caption stays where the scene put it");
  }
  const Value caption("LEVEL " + profile::getText(profile::key::StoryLevel));
  for (const Handle<GameObject>& t : {texts, texts1, texts2})
    if (GameObject* o = t.get()) o->sendMessage("SetText", caption);
}

void levelTextNum::update() {
  const MainConfig* mc = config_.get();
  if (!mc || !mc->gameEnd) return;
  for (const Handle<GameObject>& t : {texts, texts1, texts2})
    if (GameObject* o = t.get()) o->setActive(false);
}

}  // namespace rb
