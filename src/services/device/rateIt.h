#pragma once
// A marker for the rating prompt's objects: no fields and no behaviour.
#include "engine/core/Component.h"

namespace rb {

class rateIt : public Component {
  RB_COMPONENT(rateIt)
};

}  // namespace rb
