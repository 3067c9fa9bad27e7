#pragma once
// The synthesiser: turns a sound recipe (data) into samples, the same samples on every run and
// machine, 44.1 kHz mono. A recipe is a length, a peak the result is normalised to, and a list
// of parts: tones (partials, envelope, pitch glide), noise bursts (filtered, seeded) and noise
// sweeps, each placed once, at a list of times, or as a track of notes on a beat grid. The
// format is described in docs/SOUNDS.md.
#include <cstddef>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/Pcm.h"

namespace rb {

// A recipe made a piece at a time, from its start: the samples are exactly those of the whole
// clip render() makes. Only a recipe with a fixed "gain" streams: a "peak" needs the finished
// clip before its first sample can be scaled.
class SynthStream : public PcmStream {
public:
  struct Plan;
  explicit SynthStream(std::unique_ptr<Plan> plan);
  ~SynthStream() override;
  SynthStream(const SynthStream&) = delete;
  SynthStream& operator=(const SynthStream&) = delete;

  int sampleRate() const override;
  size_t total() const override;
  size_t next(float* out, size_t n) override;
  // Samples made so far.
  size_t made() const;

private:
  std::unique_ptr<Plan> plan_;
};

class SoundSynth {
public:
  static constexpr int kSampleRate = 44100;
  // The longest sound a recipe may ask for, so a typo cannot eat the memory.
  static constexpr double kMaxSeconds = 60;

  // Renders one recipe; instruments holds the named tone and noise bases that parts refer to
  // with "like". An empty Pcm and a message naming the JSON path when the recipe is malformed.
  static Pcm render(const nlohmann::json& recipe, const nlohmann::json& instruments, const std::string& path,
                    std::string* error);
  // Checks a recipe as render does and gives its length in seconds, without making a sample.
  static bool check(const nlohmann::json& recipe, const nlohmann::json& instruments, const std::string& path,
                    double* seconds, std::string* error);
  // Whether the recipe sets a fixed "gain" and so can be streamed (it is not checked here).
  static bool canStream(const nlohmann::json& recipe);
  // The recipe as a stream; null and a message as render gives, or for a recipe without "gain".
  static std::unique_ptr<SynthStream> stream(const nlohmann::json& recipe, const nlohmann::json& instruments,
                                             const std::string& path, std::string* error);
};

}  // namespace rb
