#pragma once
// A component: plain public fields set from scene data, private state, and operations.
// The engine calls the hooks below at fixed moments; see docs/ENGINE.md for the order.
#include <vector>

#include "engine/core/Contact.h"
#include "engine/core/Object.h"
#include "engine/core/ReflectionFwd.h"
#include "engine/core/Sequence.h"

namespace rb {

class GameObject;
class Engine;

class Component : public Object {
public:
  ~Component() override;

  virtual const TypeInfo& typeInfo() const = 0;

  GameObject* gameObject() const { return object_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy of a running scene.
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  // Starts a timed sequence owned by this component.
  void startSequence(Sequence sequence);
  void stopAllSequences();

  // Hooks.
  virtual void awake() {}        // on creation: the object is first active in the hierarchy
  virtual void onEnable() {}     // becomes enabled and active
  virtual void onDisable() {}    // stops being so (also before destruction)
  virtual void start() {}        // once, before the first update or fixedUpdate
  virtual void fixedUpdate() {}  // every physics step
  virtual void update() {}       // every frame
  virtual void lateUpdate() {}   // after every frame's updates
  virtual void onContactBegin(const Contact2D&) {}
  virtual void onTriggerEnter(Collider2D*) {}
  virtual void onDestroy() {}    // only for components that were created (awoken)

protected:
  Component() = default;

private:
  friend class GameObject;
  friend class Engine;
  friend class SceneBuilder;
  GameObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;  // onEnable ran and onDisable has not yet
  bool started_ = false;
  bool destroyPending_ = false;
  bool removalRequested_ = false;  // removed at the end of this frame
};

}  // namespace rb
