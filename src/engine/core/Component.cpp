/*
 * Guards the changes a component asks for and hands them to the engine, which runs the hooks and
 * keeps the sequences.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace rb {

Component::~Component() = default;

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_ && object_->activeInHierarchy() && !destroyPending_;
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // On an inactive object only the flag changes; the engine reads it when the object becomes
  // active.
  if (!object_ || !object_->activeInHierarchy()) return;
  if (enabled) engine().enableComponent(this);
  else engine().disableComponent(this);
}

void Component::startSequence(Sequence sequence) {
  // A sequence that is already finished has nothing left to resume.
  if (sequence.done()) return;
  if (!object_ || !object_->activeInHierarchy()) return;  // an inactive object runs no sequence
  engine().addSequence(this, std::move(sequence));
}

void Component::stopAllSequences() { engine().stopSequences(this); }

}  // namespace rb
