#pragma once
// Folding values into a hash that only has to tell this frame's state from the last one's
// (layer signatures, what a tile shows): fast, not for anything kept on disk.
#include <cstdint>
#include <cstring>

namespace rb {

inline std::uint64_t hashMix(std::uint64_t h, std::uint64_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }

// A float's bits, as a hash takes it.
inline std::uint64_t floatBits(float f) {
  std::uint32_t u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

}  // namespace rb
