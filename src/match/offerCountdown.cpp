/*
 * Counts seconds down by the frame's delta time, stops at zero and writes the value to the
 * TextMesh on its own object.
 */
#include "match/offerCountdown.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/graphics/TextMesh.h"

namespace rb {

RB_REGISTER(offerCountdown) { t.field("seconds", &offerCountdown::seconds); }

void offerCountdown::start() { show(); }

void offerCountdown::update() {
  seconds = std::max(0.0f, seconds - engine().time().deltaTime());
  show();
}

void offerCountdown::show() const {
  // Rounded up: 3.2 shows 4, and 0 appears only once the time has run out.
  if (auto* text = gameObject()->getComponent<TextMesh>()) text->text = std::to_string(static_cast<int>(std::ceil(seconds)));
}

}  // namespace rb
