#include "fight/CameraSetting.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/Screen.h"

namespace rb {

RB_REGISTER(CameraSetting) {}

int CameraSetting::ratioHundredths(int width, int height) {
  if (height <= 0) return 0;
  return static_cast<int>(std::lround(static_cast<double>(width) / height * 100.0));
}

// Compared in whole hundredths so a ratio that rounds to 1.90 is never lost to float error.
float CameraSetting::sizeForRatio(int hundredths) { return hundredths >= 190 ? 5.0f : 7.0f; }

void CameraSetting::awake() {
  cam = gameObject()->getComponent<Camera>();
  if (!cam) {
    logLine("CameraSetting: no Camera on \"" + gameObject()->name + "\"; zoom left alone");
    return;
  }
  cam->orthographicSize = sizeForRatio(ratioHundredths(Screen::width(), Screen::height()));
}

}  // namespace rb
