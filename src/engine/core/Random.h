#pragma once
// The game's one seedable random generator. Integer ranges [a, b) exclude b; real ranges [a, b]
// include both ends.
#include <cstdint>

namespace rb {

class Random {
public:
  explicit Random(uint64_t seed = 1) { setSeed(seed); }
  void setSeed(uint64_t seed);
  uint64_t seed() const { return seed_; }

  int range(int a, int b);         // [a, b); a when b <= a
  float range(float a, float b);   // [a, b]
  float value() { return range(0.0f, 1.0f); }
  uint64_t next();

private:
  uint64_t seed_ = 1;
  uint64_t s_[4] = {};
};

}  // namespace rb
