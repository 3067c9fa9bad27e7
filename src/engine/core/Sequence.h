#pragma once
// Timed sequences: a component operation written as a coroutine that waits in scaled seconds,
// in unscaled (real) seconds, or for one frame and goes on.
//
//   rb::Sequence Panel::reveal() {
//     co_await rb::waitSeconds(1.0f);
//     title->setActive(true);
//     co_await rb::nextFrame();
//     co_await rb::waitUnscaledSeconds(0.5f);  // goes on while the game is paused
//     ...
//   }
//   startSequence(reveal());
//
// A sequence runs up to its first wait inside startSequence and stops for good when its
// component or object is destroyed or its object is deactivated.
#include <coroutine>
#include <utility>

namespace rb {

class Sequence {
public:
  struct promise_type {
    float waitSeconds = 0;  // seconds still to wait
    bool waitUnscaled = false;  // waitSeconds counts unscaled time (it runs at time scale 0)
    bool waitFrame = false;
    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };

  Sequence() = default;
  explicit Sequence(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { destroy(); }

  bool done() const { return !handle_ || handle_.done(); }
  promise_type& promise() { return handle_.promise(); }
  void resume() { handle_.resume(); }

private:
  void destroy() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  std::coroutine_handle<promise_type> handle_;
};

struct WaitSeconds {
  float seconds;
  bool unscaled = false;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const noexcept {
    h.promise().waitSeconds = seconds;
    h.promise().waitUnscaled = unscaled;
    h.promise().waitFrame = false;
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) const noexcept {
    h.promise().waitSeconds = 0;
    h.promise().waitUnscaled = false;
    h.promise().waitFrame = true;
  }
  void await_resume() const noexcept {}
};

// Scaled seconds: stands still while the time scale is 0.
inline WaitSeconds waitSeconds(float s) { return {s, false}; }
// Unscaled (real) seconds: goes on while the time scale is 0 (pause menus, modal offers).
inline WaitSeconds waitUnscaledSeconds(float s) { return {s, true}; }
inline NextFrame nextFrame() { return {}; }

}  // namespace rb
