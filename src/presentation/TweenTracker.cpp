/*
 * Keeps handles to the tweens one owner has started, so they can be queried or cancelled together.
 */
#include "presentation/TweenTracker.h"

#include <algorithm>

namespace rb {

TweenHandle TweenTracker::start(const TweenRequest& request) {
  // Finished tweens are dropped here, which keeps the list from growing with repeated plays.
  std::erase_if(handles_, [](const TweenHandle& h) { return !h.running(); });
  const TweenHandle h = Tween::start(request);
  if (!h.empty()) handles_.push_back(h);
  return h;
}

void TweenTracker::cancelAll() {
  for (const TweenHandle& h : handles_) h.cancel();
  handles_.clear();
}

bool TweenTracker::anyRunning() const {
  // Finished handles stay listed until the next start, so a non-empty list alone proves nothing.
  return std::any_of(handles_.begin(), handles_.end(), [](const TweenHandle& h) { return h.running(); });
}

}  // namespace rb
