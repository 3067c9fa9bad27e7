#pragma once
// The game's sound output on OpenAL: clips by name, a small pool of voices and one global
// volume. Without a sound device the game runs silently: every call still works and does
// nothing, and the system says so once in the log. One AudioSystem is live at a time.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <AL/alc.h>

#include "engine/audio/Pcm.h"

namespace rb {

// A clip registered with the AudioSystem; id 0 is no clip.
struct AudioClip {
  int id = 0;
  bool valid() const { return id != 0; }
  bool operator==(const AudioClip&) const = default;
};

class AudioSystem {
public:
  static constexpr int kVoices = 16;

  // Opens the named output device; "" opens the default one.
  explicit AudioSystem(const std::string& deviceName = "");
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // True when no device could be opened and nothing is heard.
  bool silent() const { return context_ == nullptr; }

  // Registers a clip under name, replacing (and stopping) a clip of the same name.
  // An empty clip or a bad sample rate is refused with a log line.
  AudioClip addClip(const std::string& name, const Pcm& pcm);
  // Registers a clip that is made only when it is first played with the sound on: never on a
  // silent system, and a loop played while muted waits, unmade, until the volume comes back.
  // seconds is its length, known before it is made.
  AudioClip addLazyClip(const std::string& name, double seconds, std::function<Pcm()> make);
  // Whether the clip's samples exist (a lazy clip not yet played has none).
  bool clipMade(AudioClip clip) const;
  // The clip of that name, or an invalid one.
  AudioClip findClip(const std::string& name) const;
  // Length in seconds (0 for an invalid clip).
  double clipSeconds(AudioClip clip) const;

  // Starts a voice and answers its id (> 0), or 0 when nothing plays: silent system,
  // invalid clip, or every voice busy with a loop. When all voices are busy the oldest
  // non-looping one is taken over.
  int play(AudioClip clip, float volume = 1.0f, float pitch = 1.0f, bool loop = false);
  void stop(int voice);
  void stopAll();
  // False once the voice has ended, was stopped or was taken over by a newer one.
  bool isPlaying(int voice) const;
  // Clamped to [0, 4] and [0.05, 8]; a value that is not a number is ignored.
  void setVolume(int voice, float volume);
  void setPitch(int voice, float pitch);

  // The gain of everything, clamped to [0, 1] (the game's sound switch sets 1 or 0).
  void setMasterVolume(float volume);
  float masterVolume() const { return masterVolume_; }

private:
  struct Clip {
    unsigned buffer = 0;
    double seconds = 0;
    std::function<Pcm()> make;  // set until a lazy clip is made
  };
  struct Voice {
    unsigned source = 0;
    int id = 0;           // the current voice id, 0 when the source was never used
    int clip = 0;
    bool loop = false;
    uint64_t started = 0;  // order of starting, to find the oldest
    // Held: played while muted with its clip unmade; nothing sounds. A held loop starts when
    // the volume comes back; a held one-shot only counts as playing for its length.
    bool held = false;
    double heldUntil = 0;
    float volume = 1, pitch = 1;
  };
  bool upload(Clip& clip, const std::string& name, const Pcm& pcm);
  bool realise(int clip);
  void startSource(Voice& v);
  bool voiceBusy(const Voice& v) const;
  void releaseHeldLoops();
  int pickVoice();
  const Voice* findVoice(int voice) const;
  Voice* findVoice(int voice);
  bool sourcePlaying(unsigned source) const;
  void stopClipVoices(int clip);

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  std::unordered_map<std::string, int> clipIds_;
  std::vector<Clip> clips_;  // clip id n is clips_[n - 1]
  std::vector<Voice> voices_;
  int nextVoiceId_ = 1;
  uint64_t startCount_ = 0;
  float masterVolume_ = 1.0f;
};

}  // namespace rb
