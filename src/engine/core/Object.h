#pragma once
// Base of everything a handle can point at (objects and components), and the handle itself.
// A handle names a slot and the generation it was issued for; once its target is destroyed
// the slot's generation moves on and every handle to it reads as empty.
#include <cstdint>
#include <type_traits>

namespace rb {

class Object {
public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return generation_; }

protected:
  Object();

private:
  uint32_t slot_;
  uint32_t generation_;
};

// Looks up a live object by slot and generation; null once destroyed.
Object* resolveHandle(uint32_t slot, uint32_t generation);

template <class T>
class Handle {
public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* target) {  // NOLINT: implicit on purpose, as with a pointer
    if (target) {
      slot_ = target->slot();
      generation_ = target->generation();
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : Handle(other.get()) {}

  T* get() const {
    if (generation_ == 0) return nullptr;
    return static_cast<T*>(resolveHandle(slot_, generation_));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& o) const { return slot_ == o.slot_ && generation_ == o.generation_; }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { slot_ = 0; generation_ = 0; }
  // True when it was ever set: an empty handle that once pointed at something.
  bool wasSet() const { return generation_ != 0; }

private:
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;  // 0 = never set
};

}  // namespace rb
