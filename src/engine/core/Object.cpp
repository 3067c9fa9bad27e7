/*
 * Every Object claims a slot in one process-wide table when constructed and gives it back when
 * destroyed; resolveHandle compares generations to tell a live target from a stale handle.
 */
#include "engine/core/Object.h"

#include <vector>

namespace rb {
namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 0;
};
struct SlotTable {
  std::vector<Slot> slots;
  std::vector<uint32_t> freeList;
};
SlotTable& table() {
  static SlotTable t;
  return t;
}
}  // namespace

Object::Object() {
  SlotTable& t = table();
  if (!t.freeList.empty()) {
    slot_ = t.freeList.back();
    t.freeList.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  // Taken only after push_back, which may move the slots.
  Slot& s = t.slots[slot_];
  ++s.generation;
  if (s.generation == 0) s.generation = 1;  // 0 means "never set" in a handle
  s.object = this;
  generation_ = s.generation;
}

Object::~Object() {
  SlotTable& t = table();
  Slot& s = t.slots[slot_];
  s.object = nullptr;
  // Old handles fail at once, even before reuse: a first object has generation 1, its freed slot
  // 2, the next object 3.
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  t.freeList.push_back(slot_);
}

Object* resolveHandle(uint32_t slot, uint32_t generation) {
  const SlotTable& t = table();
  if (slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[slot];
  return s.generation == generation ? s.object : nullptr;
}

}  // namespace rb
