#pragma once
// Frame and physics time. Inside a physics step deltaTime() answers the step length, so code
// that scales a velocity by it behaves the same from either hook.
#include <cstdint>

namespace rb {

class Time {
public:
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }                  // total scaled seconds
  double unscaledTime() const { return unscaledTime_; }  // total real seconds
  int64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }

  float fixedDeltaTime = 0.02f;  // physics step length
  float timeScale = 1.0f;        // 0 pauses, 1 resumes
  float maximumDeltaTime = 0.1f; // the most scaled time one frame may account for

private:
  friend class Engine;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace rb
