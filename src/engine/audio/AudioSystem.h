#pragma once
// The game's sound output on OpenAL: clips by name, a small pool of voices and one global
// volume. Without a sound device the game runs silently: every call still works and does
// nothing, and the system says so once in the log. One AudioSystem is live at a time.
#include <cstdint>
#include <functional>
#include <memory>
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

// A sound device and its context, opened apart from the AudioSystem that plays on them, so the
// opening (probing sound servers and cards: milliseconds) may run on another thread. It says
// nothing itself; the system it is given to logs what went wrong.
struct AudioDevice {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  std::string name;        // as asked for; "" the default
  bool noContext = false;  // the device opened but gave no context, and was closed again
  static AudioDevice open(const std::string& name);
  // For a device no system took.
  void close();
};

class AudioSystem {
public:
  static constexpr int kVoices = 16;
  // A streaming voice keeps kStreamBuffers pieces of kStreamPiece samples queued: about half a
  // second at 44.1 kHz, so a slow frame does not empty it.
  static constexpr size_t kStreamPiece = 4096;
  static constexpr int kStreamBuffers = 6;

  // Opens the named output device; "" opens the default one.
  explicit AudioSystem(const std::string& deviceName = "");
  // Plays on a device opened beforehand, and owns it from here.
  explicit AudioSystem(AudioDevice opened);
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
  // Registers a clip that streams (the music): at its first play with the sound on, open() gives
  // the stream it is made from, a piece at a time; the voice starts as soon as its first pieces
  // are queued, and update() feeds it and makes the rest ahead. Made samples are kept, so a loop
  // and every later play use them. Silent and muted systems make nothing, as for lazy clips.
  AudioClip addStreamedClip(const std::string& name, double seconds,
                            std::function<std::unique_ptr<PcmStream>()> open);
  // Once a frame: refills the queues of streaming voices (restarting one that ran dry) and makes
  // one piece more of every streamed clip still being made.
  void update();
  // Whether the clip's samples exist (a lazy clip not yet played has none; a streamed clip counts
  // once it has begun to be made).
  bool clipMade(AudioClip clip) const;
  // Samples made so far of a streamed clip; a clip made whole answers its length once made.
  size_t clipSamplesMade(AudioClip clip) const;
  // The made samples of a streamed clip as they go to the device (empty for other clips).
  const std::vector<int16_t>& streamedSamples(AudioClip clip) const;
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
    // A streamed clip: open is set until it is first played, stream while it is being made.
    bool streamed = false;
    std::function<std::unique_ptr<PcmStream>()> open;
    std::unique_ptr<PcmStream> stream;
    std::vector<int16_t> made;
    size_t total = 0;  // samples in the whole clip, known once opened
    int sampleRate = 44100;
    size_t madeSamples = 0;  // of a clip made whole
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
    // Fed piece by piece from a streamed clip: pos is the next sample to queue.
    bool streaming = false;
    size_t pos = 0;
    std::vector<unsigned> pieces;  // the voice's own buffers, made at its first stream
  };
  bool upload(Clip& clip, const std::string& name, const Pcm& pcm);
  int slotFor(const std::string& name);
  std::string nameOf(int clip) const;
  bool realise(int clip);
  void makeUpTo(Clip& clip, size_t upTo);
  bool queuePiece(Voice& v, unsigned buffer);
  void startStream(Voice& v);
  void feed(Voice& v);
  void endStream(Voice& v);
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
