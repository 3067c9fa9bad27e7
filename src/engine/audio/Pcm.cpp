/*
 * Converts float samples to 16-bit and measures their level; the functions work on the samples
 * they are given and keep nothing between calls.
 */
#include "engine/audio/Pcm.h"

#include <algorithm>
#include <cmath>

namespace rb {

void appendPcm16(const float* samples, size_t count, std::vector<int16_t>& out) {
  out.reserve(out.size() + count);
  for (size_t i = 0; i < count; ++i) {
    const float s = samples[i];
    // A value that is not finite becomes silence, since it has no 16-bit equivalent. 1.0 gives
    // 32767, -1.0 gives -32767 and 0.5 gives 16384.
    const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    out.push_back(static_cast<int16_t>(std::lround(c * 32767.0f)));
  }
}

std::vector<int16_t> toPcm16(const Pcm& pcm) {
  std::vector<int16_t> out;
  appendPcm16(pcm.samples.data(), pcm.samples.size(), out);
  return out;
}

float peakOf(const Pcm& pcm) {
  float peak = 0;
  for (float s : pcm.samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

float rmsOf(const Pcm& pcm) {
  if (pcm.samples.empty()) return 0;
  double sum = 0;
  for (float s : pcm.samples) sum += static_cast<double>(s) * s;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(pcm.samples.size())));
}

float loudnessOf(const Pcm& pcm) {
  const size_t n = pcm.samples.size();
  const size_t window = std::clamp<size_t>(static_cast<size_t>(pcm.sampleRate / 20), 1, n ? n : 1);
  if (n == 0) return 0;
  double sum = 0, best = 0;
  for (size_t i = 0; i < n; ++i) {
    sum += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
    // Slides the window: the new square comes in and the one leaving goes out, so the cost does
    // not grow with the window. At 44100 Hz it holds 2205 samples.
    if (i >= window) sum -= static_cast<double>(pcm.samples[i - window]) * pcm.samples[i - window];
    if (i + 1 >= window) best = std::max(best, sum);
  }
  return static_cast<float>(std::sqrt(std::max(0.0, best) / static_cast<double>(window)));
}

}  // namespace rb
