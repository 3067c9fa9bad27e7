#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/audio/AudioSystem.h"

namespace rb {
namespace {

constexpr double kRate = SoundSynth::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;
constexpr int kRest = -1;

using Buffer = std::vector<float>;

size_t sampleAt(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }
Buffer silence(double seconds) { return Buffer(sampleAt(seconds), 0.0f); }
double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Fixed-seed xorshift, so the noise is the same on every run.
class Noise {
public:
  explicit Noise(uint32_t seed) : s_(seed ? seed : 1) {}
  double next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return (s_ >> 8) * (2.0 / 16777216.0) - 1.0;
  }

private:
  uint32_t s_;
};

// Attack ramp, exponential decay (0 holds) and a release to exactly zero at the last sample.
struct Envelope {
  double attack = 0.005;
  double decay = 0.2;
  double release = 0.01;
};

// Walks an envelope over count samples, one next() per sample.
class EnvelopeRun {
public:
  EnvelopeRun(const Envelope& e, size_t count)
      : ramp_(e.attack > 0 ? 0.0 : 1.0),
        rampStep_(e.attack > 0 ? 1.0 / (e.attack * kRate) : 0.0),
        decayStep_(e.decay > 0 ? std::exp(-1.0 / (e.decay * kRate)) : 1.0),
        left_(static_cast<double>(count)),
        release_(std::min(static_cast<double>(count), e.release * kRate)) {}

  double next() {
    left_ -= 1;
    double v = std::min(1.0, ramp_) * gain_;
    if (left_ < release_) v *= left_ / release_;
    ramp_ += rampStep_;
    gain_ *= decayStep_;
    return v;
  }

private:
  double ramp_, rampStep_, decayStep_;
  double gain_ = 1;
  double left_;  // samples after this one
  double release_;
};

struct Partial {
  double ratio = 1;  // of the tone's frequency
  double amp = 1;
  double decay = 0;  // extra time constant for this partial; 0 = the envelope's only
};

struct Tone {
  double freq = 440;
  double amp = 1;
  Envelope env;
  std::vector<Partial> partials = std::vector<Partial>(1);  // the fundamental alone
  double glideTo = 0;  // > 0: the pitch falls (or rises) toward it
  double glideTime = 0.05;
};

// Sounds are cut at the end of the buffer and still end at zero there.
struct Span {
  size_t from = 0;
  size_t count = 0;
};
Span spanOf(const Buffer& b, double start, double length) {
  const size_t from = sampleAt(start);
  const size_t to = std::min(b.size(), sampleAt(start + length));
  return from < to ? Span{from, to - from} : Span{};
}

double decayStep(double decay) { return decay > 0 ? std::exp(-1.0 / (decay * kRate)) : 1.0; }

// A sine of fixed frequency by the two-term recurrence: no sin() per sample.
class SineRun {
public:
  explicit SineRun(double hz) {
    const double w = kTwoPi * hz / kRate;
    k_ = 2 * std::cos(w);
    y1_ = -std::sin(w);
    y2_ = -std::sin(2 * w);
  }
  double next() {
    const double y = k_ * y1_ - y2_;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

private:
  double k_, y1_, y2_;
};

void addSteadyTone(Buffer& b, const Span& s, const Tone& t) {
  std::vector<SineRun> sines;
  std::vector<double> gains, steps;
  for (const Partial& p : t.partials) {
    sines.emplace_back(t.freq * p.ratio);
    gains.push_back(p.amp);
    steps.push_back(decayStep(p.decay));
  }
  EnvelopeRun env(t.env, s.count);
  for (size_t i = 0; i < s.count; ++i) {
    double v = 0;
    for (size_t p = 0; p < sines.size(); ++p) {
      v += gains[p] * sines[p].next();
      gains[p] *= steps[p];
    }
    b[s.from + i] += static_cast<float>(t.amp * env.next() * v);
  }
}

void addGlidingTone(Buffer& b, const Span& s, const Tone& t) {
  std::vector<double> phase(t.partials.size(), 0.0);
  std::vector<double> gains, steps;
  for (const Partial& p : t.partials) {
    gains.push_back(p.amp);
    steps.push_back(decayStep(p.decay));
  }
  const double glideStep = decayStep(t.glideTime);
  double glide = 1;  // share of the start pitch still left
  EnvelopeRun env(t.env, s.count);
  for (size_t i = 0; i < s.count; ++i) {
    const double f = t.glideTo + (t.freq - t.glideTo) * glide;
    glide *= glideStep;
    double v = 0;
    for (size_t p = 0; p < phase.size(); ++p) {
      v += gains[p] * std::sin(phase[p]);
      gains[p] *= steps[p];
      phase[p] += kTwoPi * f * t.partials[p].ratio / kRate;
      if (phase[p] >= kTwoPi) phase[p] -= kTwoPi;
    }
    b[s.from + i] += static_cast<float>(t.amp * env.next() * v);
  }
}

void addTone(Buffer& b, double start, double length, const Tone& t) {
  const Span s = spanOf(b, start, length);
  if (t.glideTo > 0)
    addGlidingTone(b, s, t);
  else
    addSteadyTone(b, s, t);
}

struct NoiseBurst {
  double amp = 1;
  Envelope env{0.001, 0.02, 0.005};
  double smooth = 1;      // one-pole low-pass coefficient: 1 passes all, smaller is darker
  bool highPass = false;  // keep what the low-pass removes instead
  uint32_t seed = 1;
};

void addNoise(Buffer& b, double start, double length, const NoiseBurst& n) {
  const Span s = spanOf(b, start, length);
  Noise noise(n.seed);
  EnvelopeRun env(n.env, s.count);
  double low = 0;
  for (size_t i = 0; i < s.count; ++i) {
    const double x = noise.next();
    low += n.smooth * (x - low);
    const double v = n.highPass ? x - low : low;
    b[s.from + i] += static_cast<float>(n.amp * env.next() * v);
  }
}

void normalise(Buffer& b, float peak) {
  float top = 0;
  for (float s : b) top = std::max(top, std::fabs(s));
  if (top <= 0) return;
  const float k = peak / top;
  for (float& s : b) s *= k;
}

Pcm toPcm(Buffer b) {
  Pcm pcm;
  pcm.sampleRate = SoundSynth::kSampleRate;
  pcm.samples = std::move(b);
  return pcm;
}

// Peak levels: the hit is the loudest sound of the game, music well below the effects.
constexpr float kHitPeak = 0.9f;
constexpr float kMusicPeak = 0.38f;

Buffer hit() {
  Buffer b = silence(0.15);
  addNoise(b, 0, 0.15, {0.6, {0.0005, 0.018, 0.01}, 0.35, false, 11});
  Tone thump;
  thump.freq = 170;
  thump.glideTo = 55;
  thump.glideTime = 0.03;
  thump.env = {0.002, 0.05, 0.02};
  addTone(b, 0, 0.15, thump);
  normalise(b, kHitPeak);
  return b;
}

Buffer clash() {
  Buffer b = silence(0.45);
  Tone ping;
  ping.freq = 1480;
  ping.env = {0.001, 0, 0.05};
  ping.partials = {{1, 1, 0.18}, {1.49, 0.6, 0.12}, {2.13, 0.4, 0.09}, {2.99, 0.25, 0.06}};
  addTone(b, 0, 0.45, ping);
  addNoise(b, 0, 0.05, {0.5, {0.0005, 0.006, 0.01}, 0.4, true, 23});
  normalise(b, 0.7f);
  return b;
}

Buffer click() {
  Buffer b = silence(0.03);
  Tone tick;
  tick.freq = 1800;
  tick.env = {0.0005, 0.004, 0.005};
  addTone(b, 0, 0.03, tick);
  addNoise(b, 0, 0.01, {0.15, {0.0002, 0.002, 0.003}, 0.5, false, 5});
  normalise(b, 0.35f);
  return b;
}

Buffer dialog() {
  Buffer b = silence(0.07);
  Tone blip;
  blip.freq = 700;
  blip.glideTo = 760;
  blip.glideTime = 0.02;
  blip.env = {0.003, 0.03, 0.015};
  blip.partials = {{1, 1, 0}, {2, 0.2, 0}};
  addTone(b, 0, 0.07, blip);
  normalise(b, 0.4f);
  return b;
}

Tone bell(double freq, double decay) {
  Tone t;
  t.freq = freq;
  t.env = {0.003, decay, 0.03};
  t.partials = {{1, 1, 0}, {2, 0.3, 0}, {3, 0.1, 0}};
  return t;
}

Buffer upgrade() {
  Buffer b = silence(0.5);
  const int notes[] = {72, 76, 79, 84};  // C E G C, upwards
  for (int i = 0; i < 4; ++i) addTone(b, i * 0.08, i == 3 ? 0.26 : 0.2, bell(midiHz(notes[i]), 0.08));
  normalise(b, 0.6f);
  return b;
}

Buffer blacksmith() {
  Buffer b = silence(0.7);
  Tone anvil;
  anvil.freq = 620;
  anvil.env = {0.001, 0, 0.08};
  anvil.partials = {{1, 0.7, 0.35}, {2.76, 1, 0.25}, {4.74, 0.5, 0.15}, {6.66, 0.3, 0.1}};
  addTone(b, 0, 0.7, anvil);
  addNoise(b, 0, 0.06, {0.5, {0.0005, 0.01, 0.01}, 0.3, false, 31});
  normalise(b, 0.75f);
  return b;
}

Buffer prize() {
  Buffer b = silence(1.0);
  double t = 0;
  for (int i = 0; i < 9; ++i) {  // the ratchet speeds up
    addNoise(b, t, 0.02, {0.5, {0.0002, 0.003, 0.004}, 0.5, true, 40u + i});
    Tone tooth;
    tooth.freq = 2500;
    tooth.amp = 0.4;
    tooth.env = {0.0003, 0.003, 0.004};
    addTone(b, t, 0.02, tooth);
    t += 0.06 - i * 0.003;
  }
  addTone(b, t + 0.02, 0.55, bell(midiHz(88), 0.25));
  addTone(b, t + 0.06, 0.5, bell(midiHz(95), 0.22));
  normalise(b, 0.7f);
  return b;
}

Buffer whoosh() {
  Buffer b = silence(0.35);
  Noise noise(77);
  double low = 0, band = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double x = static_cast<double>(i) / static_cast<double>(b.size() - 1);  // 0..1
    const double centre = 400 + 1400 * std::sin(3.14159265358979 * x);
    const double f = 2 * std::sin(3.14159265358979 * centre / kRate);
    const double high = noise.next() - low - 0.5 * band;  // state-variable filter, Q 2
    band += f * high;
    low += f * band;
    const double env = std::pow(std::sin(3.14159265358979 * x), 2);
    b[i] = static_cast<float>(env * band);
  }
  normalise(b, 0.5f);
  return b;
}

Buffer coin() {
  Buffer b = silence(0.35);
  Tone first = bell(midiHz(83), 0);
  first.partials = {{1, 1, 0}, {3, 0.2, 0}};
  first.env = {0.002, 0, 0.005};
  addTone(b, 0, 0.07, first);
  Tone second = first;
  second.freq = midiHz(88);
  second.env = {0.002, 0.1, 0.03};
  addTone(b, 0.07, 0.28, second);
  normalise(b, 0.38f);
  return b;
}

Tone pluck(int note, double decay, double amp) {
  Tone t = bell(midiHz(note), decay);
  t.amp = amp;
  t.env.attack = 0.004;
  t.env.release = 0.02;
  return t;
}

// 80 beats a minute, four bars C, Am, F, G; a soft pad, a bass and a plucked tune.
Buffer musicMenu() {
  const double beat = 0.75;
  Buffer b = silence(16 * beat);
  const int pad[4][3] = {{60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {55, 59, 62}};
  const int bass[4][2] = {{48, 55}, {45, 52}, {41, 48}, {43, 50}};
  const int tune[4][8] = {{76, kRest, 79, 76, 74, kRest, 72, kRest},
                          {69, kRest, 72, 76, 74, kRest, 72, kRest},
                          {77, kRest, 76, 72, 69, kRest, 72, kRest},
                          {74, kRest, 79, 74, 71, kRest, kRest, kRest}};
  for (int bar = 0; bar < 4; ++bar) {
    const double t0 = bar * 4 * beat;
    for (int note : pad[bar]) {
      Tone p;
      p.freq = midiHz(note);
      p.amp = 0.1;
      p.env = {0.3, 0, 0.5};
      p.partials = {{1, 1, 0}, {1.003, 0.6, 0}, {2, 0.2, 0}};
      addTone(b, t0, 4 * beat, p);
    }
    for (int half = 0; half < 2; ++half) {
      Tone low = bell(midiHz(bass[bar][half]), 0.6);
      low.amp = 0.3;
      low.env = {0.01, 0.6, 0.05};
      addTone(b, t0 + half * 2 * beat, 1.45, low);
    }
    for (int i = 0; i < 8; ++i)
      if (tune[bar][i] != kRest) addTone(b, t0 + i * beat / 2, 0.7, pluck(tune[bar][i], 0.3, 0.25));
  }
  normalise(b, kMusicPeak);
  return b;
}

void addKick(Buffer& b, double t) {
  Tone k;
  k.freq = 150;
  k.glideTo = 45;
  k.glideTime = 0.03;
  k.amp = 0.7;
  k.env = {0.002, 0.12, 0.03};
  addTone(b, t, 0.28, k);
}

void addSnare(Buffer& b, double t, uint32_t seed) {
  addNoise(b, t, 0.18, {0.35, {0.001, 0.05, 0.03}, 0.3, false, seed});
  Tone body;
  body.freq = 190;
  body.amp = 0.25;
  body.env = {0.001, 0.04, 0.03};
  addTone(b, t, 0.18, body);
}

// 140 beats a minute, eight bars in A minor: drums, an eighth-note bass, an arpeggio, then a tune.
Buffer musicFight() {
  const double beat = 60.0 / 140.0;
  const double eighth = beat / 2;
  Buffer b = silence(32 * beat);
  const int roots[8] = {45, 45, 41, 43, 45, 45, 41, 40};
  const int chords[8][3] = {{69, 72, 76}, {69, 72, 76}, {65, 69, 72}, {67, 71, 74},
                            {69, 72, 76}, {69, 72, 76}, {65, 69, 72}, {64, 68, 71}};
  const int bassSteps[8] = {0, 0, 12, 0, 0, 7, 12, 0};
  const int arpeggio[8] = {0, 1, 2, 1, 0, 1, 2, 1};
  const int tune[4][4] = {{76, 74, 72, 74}, {76, 79, 76, 74}, {72, 74, 76, 77}, {76, 80, 83, kRest}};
  const std::vector<Partial> bassPartials = {{1, 1, 0}, {2, 0.35, 0}, {3, 0.12, 0}};
  const std::vector<Partial> leadPartials = {{1, 1, 0}, {2, 0.2, 0}, {3, 0.2, 0}};
  uint32_t seed = 100;
  for (int bar = 0; bar < 8; ++bar) {
    const double t0 = bar * 4 * beat;
    for (int i = 0; i < 4; ++i) {
      addKick(b, t0 + i * beat);
      if (i % 2 == 1) addSnare(b, t0 + i * beat, ++seed);
    }
    for (int i = 0; i < 8; ++i) {
      const double t = t0 + i * eighth;
      if (i % 2 == 1) addNoise(b, t, 0.05, {0.08, {0.0005, 0.012, 0.01}, 0.3, true, ++seed});
      Tone bass = pluck(roots[bar] + bassSteps[i], 0.09, 0.3);
      bass.partials = bassPartials;
      addTone(b, t, 0.2, bass);
      Tone lead = pluck(chords[bar][arpeggio[i]], 0.12, bar < 4 ? 0.14 : 0.08);
      lead.partials = leadPartials;
      addTone(b, t, 0.2, lead);
    }
    if (bar >= 4)
      for (int i = 0; i < 4; ++i)
        if (tune[bar - 4][i] != kRest) addTone(b, t0 + i * beat, 0.4, pluck(tune[bar - 4][i], 0.25, 0.2));
  }
  normalise(b, kMusicPeak);
  return b;
}

struct Maker {
  const char* name;
  Buffer (*make)();
  bool loop;
};
constexpr Maker kMakers[] = {
    {"hit", hit, false},           {"clash", clash, false},
    {"click", click, false},       {"dialog", dialog, false},
    {"upgrade", upgrade, false},   {"blacksmith", blacksmith, false},
    {"prize", prize, false},       {"whoosh", whoosh, false},
    {"coin", coin, false},         {"music_menu", musicMenu, true},
    {"music_fight", musicFight, true},
};

const Maker* findMaker(std::string_view name) {
  for (const Maker& m : kMakers)
    if (name == m.name) return &m;
  return nullptr;
}

}  // namespace

const std::vector<std::string>& SoundSynth::names() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> n;
    for (const Maker& m : kMakers) n.emplace_back(m.name);
    return n;
  }();
  return all;
}

Pcm SoundSynth::make(std::string_view name) {
  const Maker* m = findMaker(name);
  return m ? toPcm(m->make()) : Pcm{};
}

bool SoundSynth::isLoop(std::string_view name) {
  const Maker* m = findMaker(name);
  return m && m->loop;
}

int SoundSynth::addAll(AudioSystem& audio) {
  int added = 0;
  for (const Maker& m : kMakers)
    if (audio.addClip(m.name, toPcm(m.make())).valid()) ++added;
  return added;
}

}  // namespace rb
