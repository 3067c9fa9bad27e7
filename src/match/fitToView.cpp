/*
 * Scales its object by the main camera's orthographic size over designHalfHeight, at the start and
 * on each update; a camera size of 3.5 against 7 gives 0.5.
 */
#include "match/fitToView.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/Camera.h"

namespace rb {

RB_REGISTER(fitToView) { t.field("designHalfHeight", &fitToView::designHalfHeight); }

void fitToView::fit() {
  Camera* cam = Camera::main();
  // Written as a negation so that NaN is turned away too.
  if (!cam || !(designHalfHeight > 0)) return;
  const float s = cam->orthographicSize / designHalfHeight;
  const Vec3 now = gameObject()->localScale();
  if (std::fabs(now.x - s) > 1e-5f || std::fabs(now.y - s) > 1e-5f) gameObject()->setLocalScale({s, s, 1});
}

}  // namespace rb
