#pragma once
// Runs every tween: at the start of each frame it advances them by the frame's scaled time.
// Tweens of inactive objects wait; tweens of destroyed objects end without a word.
// Add one to the engine: engine.addModule(std::make_unique<rb::TweenModule>()).
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

namespace rb {

class TweenModule : public EngineModule {
public:
  // The running engine's module, or null.
  static TweenModule* find();

  void beginFrame() override;

  // The request must already be checked (Tween::start does that).
  uint64_t add(const TweenRequest& request);
  void step(float seconds);
  bool running(uint64_t id) const;
  void cancel(uint64_t id);
  int cancelAll(const GameObject* object);
  int count(const GameObject* object) const;
  int size() const;

private:
  struct Running {
    uint64_t id = 0;  // 0 once ended or cancelled
    Handle<GameObject> target;
    TweenRequest request;
    Vec3 start;
    Vec3 end;
    bool begun = false;
    double elapsed = 0;  // scaled seconds while the object was active, delay included
  };
  static void begin(Running& r, const GameObject& object);
  static void advance(Running& r, GameObject& object, float seconds);

  std::vector<Running> tweens_;
  uint64_t nextId_ = 1;
};

}  // namespace rb
