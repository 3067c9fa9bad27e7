#pragma once
// What the tween helpers share: the to/from choice as scene data stores it, and the tweens a
// helper has started, so it can stop them when it is switched off.
#include <vector>

#include "engine/core/ReflectionFwd.h"
#include "engine/tween/Tween.h"

namespace rb {

// 1 tweens from the given value back to the object's own; any other value tweens to it.
enum class TweenDirection { To = 0, From = 1 };
constexpr int enumCount(TweenDirection) { return kAnyEnumValue; }

inline bool tweensFrom(TweenDirection d) { return d == TweenDirection::From; }

class TweenTracker {
public:
  TweenHandle start(const TweenRequest& request);
  // Stops every tracked tween where it is.
  void cancelAll();
  bool anyRunning() const;

private:
  std::vector<TweenHandle> handles_;
};

}  // namespace rb
