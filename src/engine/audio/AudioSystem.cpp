#include "engine/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace rb {
namespace {

float clampOr(float v, float lo, float hi, float fallback) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

// While alive, the process's stderr goes nowhere: without a sound device the sound library and
// the ALSA library under it print a page of complaints while probing; the game says it in one
// line of its own instead. Someone debugging sound who sets ALSOFT_LOGLEVEL sees everything.
class QuietStderr {
public:
  QuietStderr() {
    if (std::getenv("ALSOFT_LOGLEVEL")) return;
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ < 0 || null < 0 || ::dup2(null, STDERR_FILENO) < 0) restore();
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() { restore(); }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  int saved_ = -1;
};

}  // namespace

AudioSystem::AudioSystem(const std::string& deviceName) {
  {
    QuietStderr quiet;
    device_ = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
  }
  if (!device_) {
    logLine("audio: no sound device" + (deviceName.empty() ? "" : " '" + deviceName + "'") +
            "; the game runs silently");
    return;
  }
  {
    QuietStderr quiet;
    context_ = alcCreateContext(device_, nullptr);
  }
  if (!context_ || !alcMakeContextCurrent(context_)) {
    logLine("audio: the sound device gave no context; the game runs silently");
    if (context_) alcDestroyContext(context_);
    context_ = nullptr;
    alcCloseDevice(device_);
    device_ = nullptr;
    return;
  }
  alGetError();
  for (int i = 0; i < kVoices; ++i) {
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) break;
    voices_.push_back(Voice{source});
  }
  if (voices_.size() < static_cast<size_t>(kVoices))
    logLine("audio: only " + std::to_string(voices_.size()) + " voices available");
}

AudioSystem::~AudioSystem() {
  if (!context_) return;
  alcMakeContextCurrent(context_);  // the sources and buffers belong to this context
  for (const Voice& v : voices_) {
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
  }
  for (const Clip& c : clips_)
    if (c.buffer) alDeleteBuffers(1, &c.buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context_);
  alcCloseDevice(device_);
}

AudioClip AudioSystem::addClip(const std::string& name, const Pcm& pcm) {
  if (pcm.samples.empty() || pcm.sampleRate < 1000 || pcm.sampleRate > 384000) {
    logLine("audio: clip '" + name + "' is empty or has a bad sample rate; not added");
    return {};
  }
  auto it = clipIds_.find(name);
  int id = 0;
  if (it != clipIds_.end()) {
    id = it->second;
    stopClipVoices(id);
  } else {
    clips_.push_back({});
    id = static_cast<int>(clips_.size());
    clipIds_.emplace(name, id);
  }
  Clip& clip = clips_[id - 1];
  clip.seconds = pcm.seconds();
  if (!context_) return {id};

  if (clip.buffer) alDeleteBuffers(1, &clip.buffer);
  clip.buffer = 0;
  const std::vector<int16_t> data = toPcm16(pcm);
  alGetError();
  alGenBuffers(1, &clip.buffer);
  alBufferData(clip.buffer, AL_FORMAT_MONO16, data.data(),
               static_cast<ALsizei>(data.size() * sizeof(int16_t)), pcm.sampleRate);
  if (alGetError() != AL_NO_ERROR) {
    logLine("audio: the sound device refused clip '" + name + "'; it stays silent");
    alDeleteBuffers(1, &clip.buffer);
    clip.buffer = 0;
  }
  return {id};
}

AudioClip AudioSystem::findClip(const std::string& name) const {
  auto it = clipIds_.find(name);
  return it == clipIds_.end() ? AudioClip{} : AudioClip{it->second};
}

double AudioSystem::clipSeconds(AudioClip clip) const {
  if (clip.id < 1 || clip.id > static_cast<int>(clips_.size())) return 0;
  return clips_[clip.id - 1].seconds;
}

int AudioSystem::play(AudioClip clip, float volume, float pitch, bool loop) {
  if (!context_ || clip.id < 1 || clip.id > static_cast<int>(clips_.size())) return 0;
  const unsigned buffer = clips_[clip.id - 1].buffer;
  if (!buffer) return 0;
  const int slot = pickVoice();
  if (slot < 0) return 0;
  Voice& v = voices_[slot];
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(v.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(v.source, AL_GAIN, clampOr(volume, 0, 4, 1));
  alSourcef(v.source, AL_PITCH, clampOr(pitch, 0.05f, 8, 1));
  alSourcePlay(v.source);
  v.id = nextVoiceId_++;
  if (nextVoiceId_ <= 0) nextVoiceId_ = 1;
  v.clip = clip.id;
  v.loop = loop;
  v.started = ++startCount_;
  return v.id;
}

// A source that is not playing, else the oldest non-looping one, else -1.
int AudioSystem::pickVoice() {
  int oldest = -1;
  for (size_t i = 0; i < voices_.size(); ++i) {
    const Voice& v = voices_[i];
    if (!sourcePlaying(v.source)) return static_cast<int>(i);
    if (!v.loop && (oldest < 0 || v.started < voices_[oldest].started))
      oldest = static_cast<int>(i);
  }
  return oldest;
}

bool AudioSystem::sourcePlaying(unsigned source) const {
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING || state == AL_PAUSED;
}

const AudioSystem::Voice* AudioSystem::findVoice(int voice) const {
  if (voice <= 0) return nullptr;
  for (const Voice& v : voices_)
    if (v.id == voice) return &v;
  return nullptr;
}

void AudioSystem::stop(int voice) {
  if (const Voice* v = findVoice(voice)) alSourceStop(v->source);
}

void AudioSystem::stopAll() {
  for (const Voice& v : voices_) alSourceStop(v.source);
}

bool AudioSystem::isPlaying(int voice) const {
  const Voice* v = findVoice(voice);
  return v && sourcePlaying(v->source);
}

void AudioSystem::setVolume(int voice, float volume) {
  const Voice* v = findVoice(voice);
  if (v && std::isfinite(volume)) alSourcef(v->source, AL_GAIN, std::clamp(volume, 0.0f, 4.0f));
}

void AudioSystem::setPitch(int voice, float pitch) {
  const Voice* v = findVoice(voice);
  if (v && std::isfinite(pitch)) alSourcef(v->source, AL_PITCH, std::clamp(pitch, 0.05f, 8.0f));
}

void AudioSystem::setMasterVolume(float volume) {
  masterVolume_ = clampOr(volume, 0, 1, masterVolume_);
  if (context_) alListenerf(AL_GAIN, masterVolume_);
}

void AudioSystem::stopClipVoices(int clip) {
  for (Voice& v : voices_) {
    if (v.clip != clip) continue;
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);  // a buffer still attached cannot be deleted
    v.clip = 0;
  }
}

}  // namespace rb
