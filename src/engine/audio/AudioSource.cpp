/*
 * Plays an object's main clip and its overlapping one-shots through the shared AudioSystem. Play
 * and PlayOneShot look the clip up by name and start a Voice; on a silent system that Voice is
 * simulated by an end time. Each Voice keeps the generation of the system it started on, which is
 * checked before its id is used again. The setters store the field, then pass the change to the
 * voices still playing.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace rb {
namespace {

double now() { return hasEngine() ? engine().time().unscaledTime() : 0.0; }

}  // namespace

RB_REGISTER(AudioSource) {
  t.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("mute", &AudioSource::mute)
      .op("Play", &AudioSource::Play)
      .op("Stop", &AudioSource::Stop)
      .op("isPlaying", &AudioSource::isPlaying)
      .op("SetPitch", &AudioSource::SetPitch)
      .op("SetVolume", &AudioSource::SetVolume)
      .op("SetMute", &AudioSource::SetMute)
      .op("PlayOneShot", &AudioSource::PlayOneShot);
}

void AudioSource::onEnable() {
  // Runs on every enable, not just the first: since onDisable stops everything, the clip starts
  // again from its beginning.
  if (playOnAwake) Play();
}

void AudioSource::onDisable() { Stop(); }

void AudioSource::onDestroy() { Stop(); }

bool AudioSource::canPlay() {
  if (isActiveAndEnabled()) return true;
  if (!warnedDisabled_ && gameObject())
    logLine("audio source on '" + gameObject()->name + "': played while disabled or inactive; nothing plays");
  warnedDisabled_ = true;
  return false;
}

void AudioSource::Play() {
  if (!canPlay()) return;
  // Stopped before the lookup, so a missing clip still ends the previous sound. One-shots play on.
  stopVoice(main_);
  AudioClip c;
  if (findClip(clip, &c)) startVoice(main_, c, loop);
}

void AudioSource::PlayOneShot(std::string clipName) {
  if (!canPlay()) return;
  AudioClip c;
  if (!findClip(clipName, &c)) return;
  // Finished voices are dropped only here and in Stop, which keeps the list from growing with each
  // shot.
  std::erase_if(oneShots_, [this](const Voice& v) { return !voicePlaying(v); });
  oneShots_.emplace_back();
  startVoice(oneShots_.back(), c, false);
}

void AudioSource::Stop() {
  stopVoice(main_);
  for (Voice& v : oneShots_) stopVoice(v);
  oneShots_.clear();
}

bool AudioSource::isPlaying() const {
  return voicePlaying(main_) ||
         std::any_of(oneShots_.begin(), oneShots_.end(), [this](const Voice& v) { return voicePlaying(v); });
}

void AudioSource::SetPitch(float value) {
  if (!std::isfinite(value)) {
    logLine("audio source: pitch " + std::to_string(value) + " ignored");
    return;
  }
  const double t = now();
  // Must be read before the field changes, as the ratio of old to new pitch rescales the simulated
  // end times.
  const float before = clampedPitch();
  pitch = value;
  const float after = clampedPitch();
  auto apply = [&](Voice& v) {
    if (!voicePlaying(v)) return;
    // With 2 seconds left, going from pitch 1 to 2 leaves 1 second. A loop's infinite end stays
    // infinite.
    if (v.simulated) v.endsAt = t + (v.endsAt - t) * before / after;  // the rest plays faster or slower
    else audio().setPitch(v.id, after);
  };
  apply(main_);
  for (Voice& v : oneShots_) apply(v);
}

void AudioSource::SetVolume(float value) {
  if (!std::isfinite(value)) {
    logLine("audio source: volume " + std::to_string(value) + " ignored");
    return;
  }
  volume = value;
  // Setting the mute flag to its own value sends the new gain to the sounding voices.
  SetMute(mute);
}

void AudioSource::SetMute(bool value) {
  mute = value;
  auto apply = [this](const Voice& v) {
    if (!v.simulated && voicePlaying(v)) audio().setVolume(v.id, gain());
  };
  apply(main_);
  for (const Voice& v : oneShots_) apply(v);
}

bool AudioSource::voicePlaying(const Voice& v) const {
  // Generation 0 marks a voice that never started. The generation survives shutdownAudio, so
  // audioOpen is needed too; without it audio() below would open a new system.
  if (v.generation == 0 || v.generation != audioGeneration() || !audioOpen()) return false;
  if (v.simulated) return v.loop || now() < v.endsAt;
  return audio().isPlaying(v.id);
}

void AudioSource::startVoice(Voice& v, const AudioClip& c, bool looping) {
  // Comes before audioGeneration(): opening a system raises the number, and a voice stamped with
  // the older one would count as ended.
  AudioSystem& a = audio();
  v = Voice{};
  v.generation = audioGeneration();
  v.loop = looping;
  if (a.silent()) {
    v.simulated = true;
    // A 3 second clip at pitch 1.5 ends 2 seconds from now.
    v.endsAt = looping ? std::numeric_limits<double>::infinity() : now() + a.clipSeconds(c) / clampedPitch();
    return;
  }
  v.id = a.play(c, gain(), clampedPitch(), looping);
  if (v.id == 0) v.generation = 0;  // every voice busy with a loop: nothing plays
}

void AudioSource::stopVoice(Voice& v) {
  if (v.generation != 0 && v.generation == audioGeneration() && audioOpen() && !v.simulated) audio().stop(v.id);
  v = Voice{};
}

bool AudioSource::findClip(const std::string& name, AudioClip* out) {
  *out = audio().findClip(name);
  if (out->valid()) return true;
  // Only the last missing name is remembered, so repeats of one name log once, while two names in
  // turn log each time.
  if (!warnedClip_ || warnedName_ != name) {
    const std::string who = "audio source on '" + gameObject()->name + "'";
    logLine(name.empty() ? who + ": no clip set; nothing plays" : who + ": no clip named '" + name + "'; nothing plays");
  }
  warnedClip_ = true;
  warnedName_ = name;
  return false;
}

float AudioSource::gain() const {
  if (mute) return 0;
  return std::isfinite(volume) ? std::clamp(volume, 0.0f, 4.0f) : 1.0f;
}

// The floor of 0.05 also keeps the divisions by pitch above clear of zero.
float AudioSource::clampedPitch() const { return std::isfinite(pitch) ? std::clamp(pitch, 0.05f, 8.0f) : 1.0f; }

}  // namespace rb
