#pragma once
// A sound an object makes: one clip by name from audio(), with its volume, pitch and loop.
// Without a sound device nothing is heard, but isPlaying() still answers as if it were:
// true from Play() until the clip's length (at the pitch it started with, in unscaled
// seconds) has passed, and for a loop until Stop(). Game logic that waits on a sound
// therefore behaves the same on a silent machine.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace rb {

struct AudioClip;

class AudioSource : public Component {
  RB_COMPONENT(AudioSource)
public:
  std::string clip;  // a name known to audio(), e.g. "hit"
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = false;  // plays each time it becomes enabled and active
  bool mute = false;         // plays on at volume 0

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // Starts the clip from its beginning (a voice already going is stopped first). An
  // unknown clip name is logged once and nothing plays; so is a call while disabled.
  void Play();
  // Stops the clip and every one-shot of this source.
  void Stop();
  // The clip or any one-shot is sounding (see above for a silent machine).
  bool isPlaying() const;
  // Also change the voices already going; a value that is not a number is ignored.
  void SetPitch(float value);
  void SetVolume(float value);
  void SetMute(bool value);
  // Plays another clip over whatever this source is playing, once, at its volume and pitch.
  void PlayOneShot(std::string clipName);

private:
  struct Voice {
    int id = 0;             // the AudioSystem's voice; 0 when simulated or nothing plays
    int generation = 0;     // audioGeneration() when it started; 0 for none
    bool simulated = false;  // started on a silent system
    bool loop = false;
    double endsAt = 0;      // unscaled time a simulated voice ends
  };
  bool voicePlaying(const Voice& v) const;
  void startVoice(Voice& v, const AudioClip& c, bool looping);
  void stopVoice(Voice& v);
  bool canPlay();
  bool findClip(const std::string& name, AudioClip* out);
  float gain() const;
  float clampedPitch() const;

  Voice main_;
  std::vector<Voice> oneShots_;
  std::string warnedName_;  // the clip name last reported as unknown
  bool warnedClip_ = false;
  bool warnedDisabled_ = false;
};

}  // namespace rb
