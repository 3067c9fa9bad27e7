#pragma once
// A mono sound as float samples in [-1, 1]; it becomes 16-bit only when it leaves the game
// (OpenAL buffers, WAV files), so a clipped sample is still visible here.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rb {

struct Pcm {
  int sampleRate = 44100;
  std::vector<float> samples;

  double seconds() const {
    return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0;
  }
};

// A clip whose samples are made in order, a piece at a time (music that starts before it is all
// made).
class PcmStream {
public:
  virtual ~PcmStream() = default;
  virtual int sampleRate() const = 0;
  // Samples in the whole clip.
  virtual size_t total() const = 0;
  // Makes up to n more samples into out; answers how many (0 once the clip is complete).
  virtual size_t next(float* out, size_t n) = 0;
};

// Rounds to 16-bit, clamping anything outside [-1, 1].
std::vector<int16_t> toPcm16(const Pcm& pcm);
void appendPcm16(const float* samples, size_t count, std::vector<int16_t>& out);
// The largest absolute sample (0 for an empty clip).
float peakOf(const Pcm& pcm);
// Root mean square of all samples (0 for an empty clip).
float rmsOf(const Pcm& pcm);
// How loud the clip gets: the largest RMS over 50 ms windows (the whole clip when shorter).
float loudnessOf(const Pcm& pcm);

}  // namespace rb
