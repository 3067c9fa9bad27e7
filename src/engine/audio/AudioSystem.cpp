/*
 * Plays named clips on a pool of OpenAL sources. Clips enter a table by id; play() has realise()
 * make missing samples, picks a voice and starts its source, on one whole buffer or on a queue of
 * small ones. update() has to keep running while a stream plays, as it refills the queues and
 * makes streamed clips ahead. A null context_ marks a silent system: clips are still registered,
 * but no voices exist and nothing is made. At master volume 0 a voice whose clip is unmade is held
 * without sound until setMasterVolume() releases it.
 */
#include "engine/audio/AudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/core/Log.h"

namespace rb {
namespace {

// The finite test comes first because std::clamp hands a NaN straight back. Infinity takes the
// fallback too: an infinite volume in play() becomes 1, not the upper limit 4.
float clampOr(float v, float lo, float hi, float fallback) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

double clockSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// While alive, the process's stderr goes nowhere: without a sound device the sound library and
// the ALSA library under it print a page of complaints while probing; the game says it in one
// line of its own instead. Someone debugging sound who sets ALSOFT_LOGLEVEL sees everything.
// The game's own lines wait meanwhile (stderrLock), as the probing may run on another thread.
class QuietStderr {
public:
  // The lock is taken before stderr is touched and, being a member, is released only after the
  // destructor body has put stderr back.
  QuietStderr() : hold_(stderrLock()) {
    if (std::getenv("ALSOFT_LOGLEVEL")) return;
    // Text already buffered belongs to the real stderr, so it is written out before the descriptor
    // is switched.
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
    // Anything buffered during the quiet time goes out while the descriptor still points at
    // /dev/null. Later it would appear on the real stderr.
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    // Lets restore() run twice: after a failed switch in the constructor, the destructor's call
    // finds nothing to do.
    saved_ = -1;
  }
  std::lock_guard<std::mutex> hold_;
  int saved_ = -1;
};

}  // namespace

AudioDevice AudioDevice::open(const std::string& name) {
  AudioDevice d;
  d.name = name;
  QuietStderr quiet;
  d.device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
  if (!d.device) return d;
  d.context = alcCreateContext(d.device, nullptr);
  if (!d.context) {
    // The result holds either both handles or neither. noContext is what lets the AudioSystem
    // constructor tell this failure from a missing device.
    alcCloseDevice(d.device);
    d.device = nullptr;
    d.noContext = true;
  }
  return d;
}

void AudioDevice::close() {
  // The context goes first, since OpenAL does not close a device that still has contexts. The
  // nulls below make a second call harmless.
  if (context) alcDestroyContext(context);
  if (device) alcCloseDevice(device);
  context = nullptr;
  device = nullptr;
}

AudioSystem::AudioSystem(const std::string& deviceName) : AudioSystem(AudioDevice::open(deviceName)) {}

// Each failing path leaves device_ and context_ both null, which is the state the other methods
// test for, with voices_ empty. On success the voices are created here once and voices_ keeps its
// size from then on.
AudioSystem::AudioSystem(AudioDevice opened) {
  const std::string& deviceName = opened.name;
  device_ = opened.device;
  context_ = opened.context;
  if (!device_ && opened.noContext) {
    logLine("audio: the sound device gave no context; the game runs silently");
    return;
  }
  if (!device_) {
    logLine("audio: no sound device" + (deviceName.empty() ? "" : " '" + deviceName + "'") +
            "; the game runs silently");
    return;
  }
  if (!context_ || !alcMakeContextCurrent(context_)) {
    logLine("audio: the sound device gave no context; the game runs silently");
    if (context_) alcDestroyContext(context_);
    context_ = nullptr;
    alcCloseDevice(device_);
    device_ = nullptr;
    return;
  }
  // Clears an older error, so that the check in the loop reports only on alGenSources.
  alGetError();
  for (int i = 0; i < kVoices; ++i) {
    ALuint source = 0;
    alGenSources(1, &source);
    // A device may offer fewer sources than kVoices; the pool then keeps those it got.
    if (alGetError() != AL_NO_ERROR) break;
    voices_.emplace_back();
    voices_.back().source = source;
  }
  if (voices_.size() < static_cast<size_t>(kVoices))
    logLine("audio: only " + std::to_string(voices_.size()) + " voices available");
}

AudioSystem::~AudioSystem() {
  if (!context_) return;
  // Sources are deleted before the clip buffers because a buffer attached to a source cannot be
  // deleted. The context is then made not current before it is destroyed.
  alcMakeContextCurrent(context_);  // the sources and buffers belong to this context
  for (const Voice& v : voices_) {
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
    if (!v.pieces.empty()) alDeleteBuffers(static_cast<ALsizei>(v.pieces.size()), v.pieces.data());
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
  const int id = slotFor(name);
  Clip& clip = clips_[id - 1];
  clip.seconds = pcm.seconds();
  clip.madeSamples = pcm.samples.size();
  // The result is not needed: a refused clip keeps its id and length, and play() answers 0 for it
  // because realise() finds no buffer. On a silent system the clip is likewise registered without
  // one.
  upload(clip, name, pcm);
  return {id};
}

// The id for name: a new one, or the old one with its voices stopped and its samples dropped.
int AudioSystem::slotFor(const std::string& name) {
  auto it = clipIds_.find(name);
  if (it == clipIds_.end()) {
    clips_.emplace_back();
    // The id is the size after appending, so the first clip gets 1 and 0 stays free to mean no
    // clip.
    const int id = static_cast<int>(clips_.size());
    clipIds_.emplace(name, id);
    return id;
  }
  const int id = it->second;
  stopClipVoices(id);
  Clip& clip = clips_[id - 1];
  if (clip.buffer && context_) alDeleteBuffers(1, &clip.buffer);
  // The slot and id are reused, so an AudioClip handed out earlier for this name now refers to the
  // replacement.
  clip = Clip{};
  return id;
}

std::string AudioSystem::nameOf(int id) const {
  for (const auto& [n, i] : clipIds_)
    if (i == id) return n;
  return {};
}

// Hands the samples to the device; a refused clip stays silent.
bool AudioSystem::upload(Clip& clip, const std::string& name, const Pcm& pcm) {
  if (!context_) return false;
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
    return false;
  }
  return true;
}

AudioClip AudioSystem::addLazyClip(const std::string& name, double seconds, std::function<Pcm()> make) {
  // Written as a negation so that a NaN length is refused as well.
  if (!make || !(seconds > 0)) {
    logLine("audio: clip '" + name + "' is empty; not added");
    return {};
  }
  const int id = slotFor(name);
  Clip& clip = clips_[id - 1];
  clip.seconds = seconds;
  clip.make = std::move(make);
  return {id};
}

AudioClip AudioSystem::addStreamedClip(const std::string& name, double seconds,
                                       std::function<std::unique_ptr<PcmStream>()> open) {
  if (!open || !(seconds > 0)) {
    logLine("audio: clip '" + name + "' is empty; not added");
    return {};
  }
  const int id = slotFor(name);
  Clip& clip = clips_[id - 1];
  clip.seconds = seconds;
  clip.streamed = true;
  clip.open = std::move(open);
  return {id};
}

bool AudioSystem::clipMade(AudioClip clip) const {
  if (clip.id < 1 || clip.id > static_cast<int>(clips_.size())) return false;
  const Clip& c = clips_[clip.id - 1];
  // realise() clears make or open when it runs the maker, so a clip with neither left was added
  // whole or has been through it.
  return !c.make && !c.open;
}

size_t AudioSystem::clipSamplesMade(AudioClip clip) const {
  if (clip.id < 1 || clip.id > static_cast<int>(clips_.size())) return 0;
  const Clip& c = clips_[clip.id - 1];
  return c.streamed ? c.made.size() : c.madeSamples;
}

const std::vector<int16_t>& AudioSystem::streamedSamples(AudioClip clip) const {
  // The answer is a reference, so an invalid id needs an empty vector that outlives the call. For
  // a valid id it refers into clips_, and adding a clip may move that storage.
  static const std::vector<int16_t> none;
  if (clip.id < 1 || clip.id > static_cast<int>(clips_.size())) return none;
  return clips_[clip.id - 1].made;
}

// Makes a lazy clip now; false when it came out empty or the device refused it.
bool AudioSystem::realise(int id) {
  Clip& clip = clips_[id - 1];
  if (clip.streamed) {
    if (!clip.open) return clip.total > 0;
    // The opener is taken out before it runs, so it runs once at most. If the stream proves
    // unusable, total stays 0 and later plays fail at the test above without trying again.
    const auto open = std::move(clip.open);
    clip.open = nullptr;
    clip.stream = open();
    if (clip.stream) {
      clip.total = clip.stream->total();
      clip.sampleRate = clip.stream->sampleRate();
    }
    if (!clip.stream || clip.total == 0 || clip.sampleRate < 1000 || clip.sampleRate > 384000) {
      clip.stream.reset();
      clip.total = 0;
      logLine("audio: clip '" + nameOf(id) + "' came out empty; it stays silent");
      return false;
    }
    // Room for the whole clip at once, so appending pieces does not keep moving the samples
    // already made.
    clip.made.reserve(clip.total);
    return true;
  }
  // Already made: a buffer of 0 means the device refused it or it came out empty.
  if (!clip.make) return clip.buffer != 0;
  const std::string name = nameOf(id);
  const Pcm pcm = clip.make();
  // Cleared before the result is checked, so a maker that gave nothing is not called again at the
  // next play.
  clip.make = nullptr;
  if (pcm.samples.empty() || pcm.sampleRate < 1000 || pcm.sampleRate > 384000) {
    logLine("audio: clip '" + name + "' came out empty; it stays silent");
    return false;
  }
  clip.madeSamples = pcm.samples.size();
  return upload(clip, name, pcm);
}

// Makes the streamed clip up to upTo samples (at most its length).
void AudioSystem::makeUpTo(Clip& c, size_t upTo) {
  upTo = std::min(upTo, c.total);
  float piece[kStreamPiece];
  while (c.stream && c.made.size() < upTo) {
    // The request shrinks for the last piece: a clip of 10000 samples is made as 4096, 4096 and
    // 1808.
    const size_t n = c.stream->next(piece, std::min(kStreamPiece, upTo - c.made.size()));
    if (n == 0) {  // the stream ended short of the length it gave: that is the clip
      // Shortening total makes the real end the place where loops wrap and one-shots finish.
      c.total = c.made.size();
      c.stream.reset();
      break;
    }
    appendPcm16(piece, n, c.made);
    if (c.made.size() >= c.total) c.stream.reset();  // complete: the maker's state goes
  }
}

// Fills buffer with the voice's next piece and queues it; false when there is none (the end of
// a clip that does not loop).
bool AudioSystem::queuePiece(Voice& v, unsigned buffer) {
  Clip& c = clips_[v.clip - 1];
  // Has to come before the end test, as making samples can shorten total. For 10000 samples pos
  // runs 0, 4096, 8192, 10000; the next call wraps a loop to 0 or answers false. A piece does not
  // span the wrap, so the last one is just shorter.
  makeUpTo(c, v.pos + kStreamPiece);
  if (v.pos >= c.total) {
    if (!v.loop || c.total == 0) return false;
    v.pos = 0;
  }
  const size_t n = std::min(kStreamPiece, c.made.size() - v.pos);
  if (n == 0) return false;
  // OpenAL copies the samples, so made may grow or move afterwards.
  alBufferData(buffer, AL_FORMAT_MONO16, c.made.data() + v.pos, static_cast<ALsizei>(n * sizeof(int16_t)),
               c.sampleRate);
  alSourceQueueBuffers(v.source, 1, &buffer);
  v.pos += n;
  return true;
}

// Queues the first pieces and plays: the rest is made while those sound.
void AudioSystem::startStream(Voice& v) {
  // With looping on, OpenAL would repeat the queue itself and its buffers would not be reported as
  // processed, leaving feed() nothing to refill.
  alSourcei(v.source, AL_LOOPING, AL_FALSE);  // a loop is fed round again instead
  // The buffers stay with the voice for later streams and are freed in the destructor. After a
  // failure the list is emptied, so the next stream on this voice asks again.
  if (v.pieces.empty()) {
    v.pieces.resize(kStreamBuffers);
    alGetError();
    alGenBuffers(kStreamBuffers, v.pieces.data());
    if (alGetError() != AL_NO_ERROR) {
      v.pieces.clear();
      logLine("audio: the sound device gave no buffers to stream '" + nameOf(v.clip) + "'; it stays silent");
      return;
    }
  }
  v.streaming = true;
  v.pos = 0;
  // A one-shot of 10000 samples fills three of the six buffers and leaves the rest unused; a loop
  // of that length fills all six with two rounds.
  for (unsigned b : v.pieces)
    if (!queuePiece(v, b)) break;
  alSourcePlay(v.source);
}

// Refills the pieces the device has played; a voice that ran dry between updates carries on.
void AudioSystem::feed(Voice& v) {
  ALint played = 0;
  alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &played);
  for (; played > 0; --played) {
    ALuint b = 0;
    alSourceUnqueueBuffers(v.source, 1, &b);
    // The result can be ignored: at the end of a one-shot the buffer stays off the queue, which
    // drains until the count below reaches 0.
    queuePiece(v, b);
  }
  ALint queued = 0;
  alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
  if (queued == 0) {
    v.streaming = false;  // played to its end
    return;
  }
  // A source that used up its queue has stopped and does not resume when buffers are added. The
  // played ones are already off the queue, so playing again continues with the new pieces.
  if (!sourcePlaying(v.source)) alSourcePlay(v.source);
}

// Stops a voice's source and takes its queued pieces back.
void AudioSystem::endStream(Voice& v) {
  // Stopping comes first, because OpenAL refuses to detach buffers from a playing source.
  // Detaching empties the whole queue at once, played or not.
  alSourceStop(v.source);
  if (v.streaming) alSourcei(v.source, AL_BUFFER, 0);
  v.streaming = false;
}

void AudioSystem::update() {
  if (!context_) return;
  for (Voice& v : voices_)
    if (v.streaming && !v.held && v.clip > 0) feed(v);
  // Muted streams are still fed above, so they keep their place; only making ahead pauses. One
  // piece per call limits the work in a frame: at 60 frames a second that is 245760 samples, over
  // five times what 44.1 kHz playback uses.
  if (masterVolume_ <= 0) return;
  for (Clip& c : clips_)
    if (c.stream) makeUpTo(c, c.made.size() + kStreamPiece);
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
  const Clip& c = clips_[clip.id - 1];
  // Only an unmade clip is held. One already made plays normally while muted, with the listener
  // gain at 0.
  const bool hold = (c.make || c.open) && masterVolume_ <= 0;
  // Done before a voice is picked, so a clip that cannot be made does not cut off another sound.
  if (!hold && !realise(clip.id)) return 0;
  const int slot = pickVoice();
  if (slot < 0) return 0;
  Voice& v = voices_[slot];
  endStream(v);
  // A new id on the same slot is what makes the previous owner's id stale: findVoice() no longer
  // finds it, so its stop() or setVolume() cannot touch this sound.
  v.id = nextVoiceId_++;
  if (nextVoiceId_ <= 0) nextVoiceId_ = 1;
  v.clip = clip.id;
  v.loop = loop;
  v.started = ++startCount_;
  v.volume = clampOr(volume, 0, 4, 1);
  v.pitch = clampOr(pitch, 0.05f, 8, 1);
  v.held = hold;
  // A held one-shot counts as playing for as long as it would have sounded: 3 seconds at pitch 1.5
  // gives 2.
  v.heldUntil = hold ? clockSeconds() + clips_[clip.id - 1].seconds / v.pitch : 0;
  if (!hold) startSource(v);
  return v.id;
}

void AudioSystem::startSource(Voice& v) {
  alSourceStop(v.source);
  // Detaching also resets the source's kind. OpenAL does not let buffers be queued on a source
  // that has a single buffer attached.
  alSourcei(v.source, AL_BUFFER, 0);
  alSourcef(v.source, AL_GAIN, v.volume);
  alSourcef(v.source, AL_PITCH, v.pitch);
  if (clips_[v.clip - 1].streamed) {
    startStream(v);
    return;
  }
  v.streaming = false;
  alSourcei(v.source, AL_BUFFER, static_cast<ALint>(clips_[v.clip - 1].buffer));
  alSourcei(v.source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
  alSourcePlay(v.source);
}

bool AudioSystem::voiceBusy(const Voice& v) const {
  // A held voice has no playing source to ask, so a loop counts as busy until released or stopped,
  // and a one-shot goes by the clock.
  if (v.held) return v.loop || clockSeconds() < v.heldUntil;
  // A stream that ran dry between updates is still going: the next update restarts it.
  if (v.streaming) return v.loop || v.pos < clips_[v.clip - 1].total || sourcePlaying(v.source);
  return sourcePlaying(v.source);
}

// The volume is back: held loops are made and start; held one-shots are let go.
void AudioSystem::releaseHeldLoops() {
  for (Voice& v : voices_) {
    if (!v.held) continue;
    // Cleared for one-shots too, which then count as ended. A loop keeps its id and starts with
    // any volume or pitch set while it was held.
    v.held = false;
    if (v.loop && v.clip > 0 && realise(v.clip)) startSource(v);
  }
}

// A source that is not playing, else the oldest non-looping one, else -1.
int AudioSystem::pickVoice() {
  int oldest = -1;
  for (size_t i = 0; i < voices_.size(); ++i) {
    const Voice& v = voices_[i];
    if (!voiceBusy(v)) return static_cast<int>(i);
    // The choice goes by starting order, not by time left. If all are busy and started as 5, 3 and
    // 9, with 3 a loop, the voice started as 5 is taken.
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
  // Voices not yet used have id 0, so without this test a 0 from a failed play() would match one
  // of them.
  if (voice <= 0) return nullptr;
  for (const Voice& v : voices_)
    if (v.id == voice) return &v;
  return nullptr;
}

AudioSystem::Voice* AudioSystem::findVoice(int voice) {
  return const_cast<Voice*>(std::as_const(*this).findVoice(voice));
}

void AudioSystem::stop(int voice) {
  if (Voice* v = findVoice(voice)) {
    v->held = false;
    endStream(*v);
  }
}

void AudioSystem::stopAll() {
  for (Voice& v : voices_) {
    v.held = false;
    endStream(v);
  }
}

bool AudioSystem::isPlaying(int voice) const {
  const Voice* v = findVoice(voice);
  return v && voiceBusy(*v);
}

void AudioSystem::setVolume(int voice, float volume) {
  Voice* v = findVoice(voice);
  if (!v || !std::isfinite(volume)) return;
  v->volume = std::clamp(volume, 0.0f, 4.0f);
  // For a held voice the value is only stored; startSource() applies it when the voice starts.
  if (!v->held) alSourcef(v->source, AL_GAIN, v->volume);
}

void AudioSystem::setPitch(int voice, float pitch) {
  Voice* v = findVoice(voice);
  if (!v || !std::isfinite(pitch)) return;
  // A held one-shot keeps the end time worked out from its starting pitch.
  v->pitch = std::clamp(pitch, 0.05f, 8.0f);
  if (!v->held) alSourcef(v->source, AL_PITCH, v->pitch);
}

void AudioSystem::setMasterVolume(float volume) {
  // Read before the change, since only a step up from 0 releases held voices; going from 0.5 to 1
  // does not.
  const bool wasMuted = masterVolume_ <= 0;
  masterVolume_ = clampOr(volume, 0, 1, masterVolume_);
  if (!context_) return;
  alListenerf(AL_GAIN, masterVolume_);
  if (wasMuted && masterVolume_ > 0) releaseHeldLoops();
}

void AudioSystem::stopClipVoices(int clip) {
  for (Voice& v : voices_) {
    // Finished voices are visited too, because a stopped source still holds its buffer.
    if (v.clip != clip) continue;
    v.held = false;
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);  // a buffer still attached cannot be deleted
    v.streaming = false;
    // The id may be about to name a replacement clip, so the voice must no longer refer to it.
    v.clip = 0;
  }
}

}  // namespace rb
