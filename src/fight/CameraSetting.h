#pragma once
// Picks the fight camera's zoom from the screen's shape when the camera is created:
// wide phone screens get a closer view.
#include "engine/core/Component.h"
#include "engine/graphics/Camera.h"

namespace rb {

class CameraSetting : public Component {
  RB_COMPONENT(CameraSetting)
public:
  void awake() override;

  // Screen width over height in hundredths, rounded (1.78 for 16:9 reads 178).
  static int ratioHundredths(int width, int height);
  // The orthographic size for a screen ratio given in hundredths.
  static float sizeForRatio(int hundredths);

private:
  Handle<Camera> cam;
};

}  // namespace rb
