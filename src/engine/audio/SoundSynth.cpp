/*
 * Turns a JSON recipe into samples in two stages. First the whole recipe is checked and flattened
 * into a plan: a list of soundings (tones, noise bursts, sweeps), each with its span of samples in
 * the clip. Then the stream walks the plan from front to back, starting a stateful runner when a
 * sounding's span is reached and mixing it into the caller's buffer until the span ends. Rendering
 * a whole clip is one pull of the full length through that same stream, followed by normalising
 * unless the recipe fixes its gain; checking a recipe stops after the first stage.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace rb {
namespace {

using Json = nlohmann::json;
constexpr double kRate = SoundSynth::kSampleRate;
constexpr double kTwoPi = 6.283185307179586;

size_t sampleAt(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }
// Equal temperament with note 69 at 440 Hz; twelve notes double the frequency, so note 81 gives
// 880 Hz and note 57 gives 220 Hz.
double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Fixed-seed xorshift, so the noise is the same on every run.
class Noise {
public:
  // Xorshift cannot leave the all-zero state, so a seed of 0 is replaced by 1.
  explicit Noise(uint32_t seed) : s_(seed ? seed : 1) {}
  double next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    // The top 24 bits, 0 to 16777215, are scaled to [-1, 1): 0 gives -1, 8388608 gives 0, and 1
    // itself is not reached.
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
  // The count is that of the span after cutting, so the release is timed back from where the sound
  // really stops. A release longer than the sounding is shortened to fit it, and then the fade
  // runs over the whole length. With no attack the ramp starts full; with no decay the gain stays
  // at 1.
  EnvelopeRun(const Envelope& e, size_t count)
      : ramp_(e.attack > 0 ? 0.0 : 1.0),
        rampStep_(e.attack > 0 ? 1.0 / (e.attack * kRate) : 0.0),
        decayStep_(e.decay > 0 ? std::exp(-1.0 / (e.decay * kRate)) : 1.0),
        left_(static_cast<double>(count)),
        release_(std::min(static_cast<double>(count), e.release * kRate)) {}

  // Attack and decay both run from the first sample; the decay does not wait for the attack to
  // finish. left_ is lowered before it is used, so it reaches 0 on the last sample: a release of 4
  // samples scales the last four by 3/4, 2/4, 1/4 and 0. A release of 0 skips the scaling, and
  // with it the division.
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
Span spanOf(size_t clipSamples, double start, double length) {
  // Both ends are rounded from absolute times and the end is clamped to the clip. In a clip of
  // 1000 samples, a sounding from 900 to 1200 becomes 100 samples from 900; one that starts at or
  // past the end gets an empty span.
  const size_t from = sampleAt(start);
  const size_t to = std::min(clipSamples, sampleAt(start + length));
  return from < to ? Span{from, to - from} : Span{};
}

// The factor applied once per sample so that a level falls to 1/e, about 37 %, after decay
// seconds; 0 gives a factor of 1, which holds the level.
double decayStep(double decay) { return decay > 0 ? std::exp(-1.0 / (decay * kRate)) : 1.0; }

// A sine of fixed frequency by the two-term recurrence: no sin() per sample.
class SineRun {
public:
  // Seeds the recurrence sin(a + w) = 2 cos(w) sin(a) - sin(a - w) with the two samples before
  // time zero, sin(-w) and sin(-2w), so the first next() returns sin(0) = 0 and the tone starts
  // without a jump.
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

// Each sounding is made by a runner whose state carries from one piece of the clip to the next,
// so a clip made a piece at a time has exactly the samples of one made whole.
class Runner {
public:
  // Runners add into out and do not clear it, so the caller zeroes the buffer first. Calls must
  // follow on from each other, with the lengths adding up to no more than the count the runner was
  // built for.
  virtual ~Runner() = default;
  // Adds the sounding's next n samples to out.
  virtual void add(float* out, size_t n) = 0;
};

class SteadyToneRun : public Runner {
public:
  // The three lists run in parallel, one entry per partial, and add() indexes them together.
  SteadyToneRun(const Tone& t, size_t count) : amp_(t.amp), env_(t.env, count) {
    for (const Partial& p : t.partials) {
      sines_.emplace_back(t.freq * p.ratio);
      gains_.push_back(p.amp);
      steps_.push_back(decayStep(p.decay));
    }
  }
  void add(float* out, size_t n) override {
    for (size_t i = 0; i < n; ++i) {
      double v = 0;
      for (size_t p = 0; p < sines_.size(); ++p) {
        v += gains_[p] * sines_[p].next();
        gains_[p] *= steps_[p];
      }
      // The envelope advances once per sample, outside the partial loop; calling it per partial
      // would run it too fast and end the sound early.
      out[i] += static_cast<float>(amp_ * env_.next() * v);
    }
  }

private:
  double amp_;
  std::vector<SineRun> sines_;
  std::vector<double> gains_, steps_;
  EnvelopeRun env_;
};

class GlidingToneRun : public Runner {
public:
  // The pitch changes at each sample, which the fixed-frequency recurrence cannot follow, so every
  // partial keeps its own phase and calls sin(). The tone is copied, so the runner does not depend
  // on the plan's entry.
  GlidingToneRun(const Tone& t, size_t count)
      : t_(t), phase_(t.partials.size(), 0.0), glideStep_(decayStep(t.glideTime)), env_(t.env, count) {
    for (const Partial& p : t.partials) {
      gains_.push_back(p.amp);
      steps_.push_back(decayStep(p.decay));
    }
  }
  void add(float* out, size_t n) override {
    for (size_t i = 0; i < n; ++i) {
      // The distance to the target shrinks exponentially, to about 37 % after glideTime. From 880
      // Hz toward 440 Hz with a glideTime of 0.05, the pitch is 440 + 440 * 0.37, about 602 Hz,
      // after 0.05 seconds.
      const double f = t_.glideTo + (t_.freq - t_.glideTo) * glide_;
      glide_ *= glideStep_;
      double v = 0;
      for (size_t p = 0; p < phase_.size(); ++p) {
        v += gains_[p] * std::sin(phase_[p]);
        gains_[p] *= steps_[p];
        phase_[p] += kTwoPi * f * t_.partials[p].ratio / kRate;
        if (phase_[p] >= kTwoPi) phase_[p] -= kTwoPi;
      }
      out[i] += static_cast<float>(t_.amp * env_.next() * v);
    }
  }

private:
  Tone t_;
  std::vector<double> phase_, gains_, steps_;
  double glideStep_;
  double glide_ = 1;  // share of the start pitch still left
  EnvelopeRun env_;
};

struct NoiseBurst {
  double amp = 1;
  Envelope env{0.001, 0.02, 0.005};
  double smooth = 1;      // one-pole low-pass coefficient: 1 passes all, smaller is darker
  bool highPass = false;  // keep what the low-pass removes instead
  uint32_t seed = 1;
};

class NoiseRun : public Runner {
public:
  NoiseRun(const NoiseBurst& n, size_t count) : n_(n), noise_(n.seed), env_(n.env, count) {}
  void add(float* out, size_t n) override {
    for (size_t i = 0; i < n; ++i) {
      const double x = noise_.next();
      // low_ moves toward the input by the share smooth. At smooth 1 it equals the input, so the
      // plain output is unfiltered noise and the highPass output is zero; highPass needs a smaller
      // smooth to be heard.
      low_ += n_.smooth * (x - low_);
      const double v = n_.highPass ? x - low_ : low_;
      out[i] += static_cast<float>(n_.amp * env_.next() * v);
    }
  }

private:
  NoiseBurst n_;
  Noise noise_;
  EnvelopeRun env_;
  double low_ = 0;
};

// Noise through a band-pass whose centre rises from low to high and back, under a sin² swell.
struct NoiseSweep {
  double low = 400;
  double high = 1800;
  uint32_t seed = 1;
};

class SweepRun : public Runner {
public:
  SweepRun(const NoiseSweep& w, size_t count) : w_(w), noise_(w.seed), count_(count) {}
  void add(float* out, size_t n) override {
    constexpr double kPi = 3.14159265358979;
    for (size_t k = 0; k < n; ++k, ++i_) {
      // Position runs from exactly 0 to exactly 1, which needs at least two samples: a count of 1
      // would divide by zero. place() drops shorter sweeps for this reason.
      const double x = static_cast<double>(i_) / static_cast<double>(count_ - 1);  // 0..1
      // With low 400 and high 1800 the centre is 400 Hz at both ends, about 1390 Hz a quarter of
      // the way in and 1800 Hz in the middle.
      const double centre = w_.low + (w_.high - w_.low) * std::sin(kPi * x);
      const double f = 2 * std::sin(kPi * centre / kRate);
      const double high = noise_.next() - low_ - 0.5 * band_;  // state-variable filter, Q 2
      // The order matters: high uses the previous low_ and band_, band_ then takes the new high,
      // and low_ takes the new band_. Moving a line changes the filter.
      band_ += f * high;
      low_ += f * band_;
      const double env = std::pow(std::sin(kPi * x), 2);
      out[k] += static_cast<float>(env * band_);
    }
  }

private:
  NoiseSweep w_;
  Noise noise_;
  size_t count_;
  size_t i_ = 0;
  double low_ = 0, band_ = 0;
};

// One sounding of a part, placed in the clip.
struct Sounding {
  // Says which one of tone, noise and sweep is in use; the other two keep their defaults and are
  // not read.
  enum class Kind { Tone, Noise, Sweep } kind = Kind::Tone;
  Span span;
  Tone tone;
  NoiseBurst noise;
  NoiseSweep sweep;

  // Builds a fresh runner at the sounding's first sample. A glideTo of 0 means no glide, so such
  // tones take the cheaper recurrence.
  std::unique_ptr<Runner> start() const {
    switch (kind) {
      case Kind::Tone:
        if (tone.glideTo > 0) return std::make_unique<GlidingToneRun>(tone, span.count);
        return std::make_unique<SteadyToneRun>(tone, span.count);
      case Kind::Noise: return std::make_unique<NoiseRun>(noise, span.count);
      case Kind::Sweep: return std::make_unique<SweepRun>(sweep, span.count);
    }
    return nullptr;
  }
};

void normalise(std::vector<float>& b, float peak) {
  float top = 0;
  for (float s : b) top = std::max(top, std::fabs(s));
  // A silent clip stays silent instead of dividing by zero. Otherwise one factor scales all
  // samples: a top of 2.5 with a peak of 0.8 gives 0.32.
  if (top <= 0) return;
  const float k = peak / top;
  for (float& s : b) s *= k;
}


// ---- Reading recipes ----

// Reads the parts of one recipe; the first problem is kept with its JSON path and everything
// after it is skipped.
class Reader {
public:
  // Only a reference to instruments is kept, so that object must outlive the reader. The path is
  // put in front of each message's JSON path.
  Reader(const Json& instruments, std::string path) : instruments_(instruments), path_(std::move(path)) {}

  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  // Later problems are dropped because they are often consequences of the first. The reading
  // methods return a usable fallback after a failure, so callers may carry on and test failed() at
  // a convenient point.
  void fail(const std::string& where, const std::string& what) {
    if (error_.empty()) error_ = path_ + where + ": " + what;
  }

  // Every key of j must be one of allowed.
  void onlyKeys(const Json& j, const std::string& where, std::initializer_list<const char*> allowed) {
    // This makes a misspelt key an error instead of a setting silently ignored. For tones, noises
    // and sweeps it sees the merged spec, so a key inherited from an instrument of another kind is
    // refused too.
    for (const auto& [key, value] : j.items()) {
      bool known = false;
      for (const char* a : allowed) known = known || key == a;
      if (!known) fail(where + "/" + key, "unknown key");
    }
  }

  double number(const Json& j, const char* key, const std::string& where, double fallback, double lo, double hi) {
    // The fallback is not held to the range. tone() relies on this: its hz fallback of 0 lies
    // below the lower limit of 1 and marks a tone without a pitch of its own.
    if (!j.contains(key)) return fallback;
    const Json& v = j[key];
    if (!v.is_number() || v.get<double>() < lo || v.get<double>() > hi) {
      fail(where + "/" + key, "expected a number in [" + fmt(lo) + ", " + fmt(hi) + "]");
      return fallback;
    }
    return v.get<double>();
  }

  bool flag(const Json& j, const char* key, const std::string& where) {
    if (!j.contains(key)) return false;
    if (!j[key].is_boolean()) fail(where + "/" + key, "expected true or false");
    return j[key].is_boolean() && j[key].get<bool>();
  }

  uint32_t seed(const Json& j, const std::string& where) {
    return static_cast<uint32_t>(number(j, "seed", where, 1, 0, 4294967295.0));
  }

  // The three numbers replace the given envelope as a whole; a missing "env" leaves it as it was.
  Envelope envelope(const Json& j, const std::string& where, Envelope e) {
    if (!j.contains("env")) return e;
    const Json& v = j["env"];
    const bool fits = v.is_array() && v.size() == 3 &&
                      std::all_of(v.begin(), v.end(), [](const Json& x) { return x.is_number() && x.get<double>() >= 0 && x.get<double>() <= 60; });
    if (!fits) {
      fail(where + "/env", "expected [attack, decay, release] in seconds (decay 0 holds)");
      return e;
    }
    return {v[0].get<double>(), v[1].get<double>(), v[2].get<double>()};
  }

  // The spec with its "like" base (a named instrument, itself possibly based on another) merged under it.
  Json resolve(const Json& spec, const std::string& where, int depth = 0) {
    if (!spec.is_object()) {
      fail(where, "expected an object");
      return Json::object();
    }
    if (!spec.contains("like")) return spec;
    const Json& like = spec["like"];
    if (!like.is_string() || !instruments_.is_object() || !instruments_.contains(like.get<std::string>())) {
      fail(where + "/like", "expected the name of an instrument");
      return Json::object();
    }
    // A spec starts at depth 0 and each "like" adds one, so an instrument naming itself is stopped
    // here at depth 5 instead of recursing without end.
    if (depth > 4) {
      fail(where + "/like", "instruments based on each other more than four deep (a loop?)");
      return Json::object();
    }
    const std::string name = like.get<std::string>();
    // The base is resolved first and its errors carry the instrument's own path, since that is
    // where the mistake is.
    Json merged = resolve(instruments_[name], "/instruments/" + name, depth + 1);
    Json own = spec;
    // "like" has done its work and is not among the keys the callers allow.
    own.erase("like");
    // The spec's own keys win, arrays are replaced whole, and a null removes a key. So over an
    // instrument with "hz", a spec of {"hz": null, "note": 60} ends with the note alone, while
    // {"note": 60} keeps both and is refused by tone().
    merged.merge_patch(own);
    return merged;
  }

  Tone tone(const Json& spec, const std::string& where) {
    const Json j = resolve(spec, where);
    onlyKeys(j, where, {"hz", "note", "amp", "env", "partials", "glideTo", "glideTime"});
    Tone t;
    if (j.contains("hz") && j.contains("note")) fail(where, "give hz or note, not both");
    t.freq = j.contains("note") ? midiHz(number(j, "note", where, 69, 0, 127)) : number(j, "hz", where, 0, 1, kNyquist);
    t.amp = number(j, "amp", where, 1, 0, 10);
    t.env = envelope(j, where, t.env);
    t.glideTo = number(j, "glideTo", where, 0, 0, kNyquist);
    t.glideTime = number(j, "glideTime", where, t.glideTime, 0.0001, 60);
    if (j.contains("partials")) {
      const Json& ps = j["partials"];
      if (!ps.is_array() || ps.empty() || ps.size() > 32) {
        fail(where + "/partials", "expected 1 to 32 entries [ratio, amp, decay]");
        return t;
      }
      // The default fundamental goes away, so a list of partials is complete in itself: the tone's
      // own frequency is heard only if a ratio of 1 is listed.
      t.partials.clear();
      for (size_t i = 0; i < ps.size(); ++i) {
        const Json& p = ps[i];
        const bool fits = p.is_array() && p.size() == 3 && p[0].is_number() && p[1].is_number() && p[2].is_number() &&
                          p[0].get<double>() > 0 && p[0].get<double>() <= 64 && p[2].get<double>() >= 0;
        if (!fits) {
          fail(where + "/partials/" + std::to_string(i), "expected [ratio in (0, 64], amp, decay >= 0]");
          return t;
        }
        t.partials.push_back({p[0].get<double>(), p[1].get<double>(), p[2].get<double>()});
      }
    }
    return t;
  }

  NoiseBurst noise(const Json& spec, const std::string& where) {
    const Json j = resolve(spec, where);
    onlyKeys(j, where, {"amp", "env", "smooth", "highPass", "seed"});
    NoiseBurst n;
    n.amp = number(j, "amp", where, 1, 0, 10);
    n.env = envelope(j, where, n.env);
    n.smooth = number(j, "smooth", where, 1, 0.0001, 1);
    n.highPass = flag(j, "highPass", where);
    n.seed = seed(j, where);
    return n;
  }

  NoiseSweep sweep(const Json& spec, const std::string& where) {
    const Json j = resolve(spec, where);
    onlyKeys(j, where, {"low", "high", "seed"});
    NoiseSweep w;
    w.low = number(j, "low", where, w.low, 1, kNyquist);
    w.high = number(j, "high", where, w.high, 1, kNyquist);
    w.seed = seed(j, where);
    return w;
  }

  static constexpr double kNyquist = kRate / 2;

private:
  static std::string fmt(double v) {
    std::string s = std::to_string(v);
    // Six decimals are trimmed for messages: "0.000100" becomes "0.0001", and "10.000000" becomes
    // "10." and then "10". The decimal point stops the trimming before it reaches the zero of 10.
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }

  const Json& instruments_;
  std::string path_;
  std::string error_;
};

// One sounding of a part: when, and the note (null: the part's own pitch; a list: a chord).
struct Hit {
  double at = 0;
  Json note;
  bool rest = false;
};

constexpr size_t kMaxHits = 10000;

// The times (in the recipe's unit) a part sounds: "at" (one time or a list), or "step" with
// "count" or "notes" (starting at "start").
std::vector<Hit> hitsOf(const Json& part, const std::string& where, Reader& r) {
  std::vector<Hit> hits;
  const Json* notes = part.contains("notes") ? &part["notes"] : nullptr;
  if (notes && (!notes->is_array() || notes->size() > kMaxHits)) {
    r.fail(where + "/notes", "expected a list of notes (numbers, null for a rest, lists for chords)");
    return hits;
  }
  if (part.contains("at")) {
    if (part.contains("step") || part.contains("start") || part.contains("count"))
      r.fail(where, "give \"at\" or \"step\", not both");
    const Json& at = part["at"];
    const Json list = at.is_array() ? at : Json::array({at});
    if (list.empty() || list.size() > kMaxHits ||
        !std::all_of(list.begin(), list.end(), [](const Json& t) { return t.is_number() && t.get<double>() >= 0; })) {
      r.fail(where + "/at", "expected a time >= 0 or a list of them");
      return hits;
    }
    if (notes && notes->size() != list.size()) r.fail(where + "/notes", "expected one note per time in \"at\"");
    for (const Json& t : list) hits.push_back({t.get<double>(), Json(), false});
  } else if (part.contains("step")) {
    const double step = r.number(part, "step", where, 1, 0.0001, 1e6);
    const double start = r.number(part, "start", where, 0, 0, 1e6);
    // The two sides are equal when both or neither are given, and both cases are errors.
    if (part.contains("count") == (notes != nullptr)) r.fail(where, "a \"step\" part needs \"count\" or \"notes\" (one of them)");
    const size_t count = notes ? notes->size() : static_cast<size_t>(r.number(part, "count", where, 0, 1, kMaxHits));
    // Each time is computed from the start, so rounding errors do not pile up over a long part.
    // Start 1, step 0.5 and count 3 give 1, 1.5 and 2.
    for (size_t i = 0; i < count; ++i) hits.push_back({start + static_cast<double>(i) * step, Json(), false});
  } else {
    r.fail(where, "expected \"at\" or \"step\"");
  }
  // The sizes are compared again because a mismatch with "at" was only recorded above, and
  // indexing would run past the shorter list.
  if (notes && notes->size() == hits.size())
    for (size_t i = 0; i < hits.size(); ++i) {
      hits[i].note = (*notes)[i];
      hits[i].rest = hits[i].note.is_null();
    }
  return hits;
}

// The pitches of one hit of a tone part: its own, the note's, or each note of a chord.
std::vector<double> pitchesOf(const Hit& h, const Tone& t, const std::string& where, Reader& r) {
  // A rest yields no pitch and so no sounding, but in a "step" part it still takes up its place in
  // time.
  if (h.rest) return {};
  // Rests are already gone, so a null note here means the part has no "notes" and the tone's own
  // pitch must serve.
  if (h.note.is_null()) {
    if (t.freq <= 0) r.fail(where, "a tone needs \"hz\" or \"note\" (or the part needs \"notes\")");
    return {t.freq};
  }
  // A single note is treated as a chord of one. [60, 64, 67] gives three pitches, and thus three
  // soundings at the same time; an empty list gives none.
  const Json chord = h.note.is_array() ? h.note : Json::array({h.note});
  std::vector<double> out;
  for (const Json& n : chord) {
    if (!n.is_number() || n.get<double>() < 0 || n.get<double>() > 127) {
      r.fail(where + "/notes", "expected note numbers 0..127, null for a rest, lists for chords");
      return {};
    }
    out.push_back(midiHz(n.get<double>()));
  }
  return out;
}

// A sounding of kind k over [start, start + length) of the clip; one that would make no
// sample is left out.
void place(std::vector<Sounding>& out, size_t clipSamples, double start, double length, Sounding sounding) {
  sounding.span = spanOf(clipSamples, start, length);
  const size_t fewest = sounding.kind == Sounding::Kind::Sweep ? 2 : 1;
  if (sounding.span.count >= fewest) out.push_back(std::move(sounding));
}

void addPart(std::vector<Sounding>& out, size_t clipSamples, const Json& part, const std::string& where, double unit,
             Reader& r) {
  if (!part.is_object()) {
    r.fail(where, "expected a part object");
    return;
  }
  r.onlyKeys(part, where, {"tone", "noise", "sweep", "at", "start", "step", "count", "notes", "length"});
  const int kinds = part.contains("tone") + part.contains("noise") + part.contains("sweep");
  if (kinds != 1) {
    r.fail(where, "expected exactly one of \"tone\", \"noise\" or \"sweep\"");
    return;
  }
  if (!part.contains("length")) r.fail(where, "expected \"length\"");
  // unit turns the part's times into seconds: at tempo 120 it is 0.5, so a hit at 3 starts after
  // 1.5 seconds. Envelope, glide and partial decay times are not scaled and stay in seconds.
  const double length = r.number(part, "length", where, 0, 0, 1e6) * unit;
  const std::vector<Hit> hits = hitsOf(part, where, r);
  if (r.failed()) return;
  if (part.contains("tone")) {
    const Tone base = r.tone(part["tone"], where + "/tone");
    for (const Hit& h : hits)
      for (double hz : pitchesOf(h, base, where, r)) {
        Sounding t;
        t.kind = Sounding::Kind::Tone;
        t.tone = base;
        t.tone.freq = hz;
        // pitchesOf() may have just failed and still returned a pitch of 0, so the state is tested
        // again before placing.
        if (!r.failed()) place(out, clipSamples, h.at * unit, length, std::move(t));
      }
    return;
  }
  if (part.contains("notes")) r.fail(where + "/notes", "only tone parts take notes");
  if (part.contains("noise")) {
    const NoiseBurst base = r.noise(part["noise"], where + "/noise");
    for (size_t i = 0; i < hits.size() && !r.failed(); ++i) {
      Sounding n;
        n.kind = Sounding::Kind::Noise;
      n.noise = base;
      n.noise.seed = base.seed + static_cast<uint32_t>(i);  // each hit sounds a little different
      place(out, clipSamples, hits[i].at * unit, length, std::move(n));
    }
    return;
  }
  const NoiseSweep base = r.sweep(part["sweep"], where + "/sweep");
  for (size_t i = 0; i < hits.size() && !r.failed(); ++i) {
    Sounding w;
        w.kind = Sounding::Kind::Sweep;
    w.sweep = base;
    w.sweep.seed = base.seed + static_cast<uint32_t>(i);
    place(out, clipSamples, hits[i].at * unit, length, std::move(w));
  }
}

}  // namespace

// The soundings of a recipe in the order a whole clip adds them, and those being made now.
struct SynthStream::Plan {
  // Kept in recipe order, which is also the order of mixing; byStart and running refer to entries
  // by index, so the list must not change once the plan is read.
  std::vector<Sounding> soundings;
  std::vector<size_t> byStart;  // indices into soundings, earliest start first
  size_t nextStart = 0;         // in byStart
  std::vector<std::pair<size_t, std::unique_ptr<Runner>>> running;  // by index into soundings
  size_t total = 0;
  size_t done = 0;
  bool fixedGain = false;  // else the caller normalises the finished clip to its peak
  float gain = 1;
  float peak = 1;
};

namespace {

// Reads the whole recipe, checking every part, into a plan of its soundings; nothing is made.
bool readPlan(const Json& recipe, const Json& instruments, const std::string& path, SynthStream::Plan& plan,
              std::string* error) {
  Reader r(instruments, path);
  auto fail = [&](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  if (!recipe.is_object()) return fail(path + ": expected a sound object");
  r.onlyKeys(recipe, "", {"name", "length", "tempo", "peak", "gain", "loop", "parts"});
  // An invalid tempo falls back to 60, so the division holds even while an error is pending.
  const double unit = recipe.contains("tempo") ? 60.0 / r.number(recipe, "tempo", "", 60, 1, 1000) : 1.0;
  if (!recipe.contains("length")) r.fail("", "expected \"length\" (seconds, or beats with \"tempo\")");
  if (recipe.contains("peak") && recipe.contains("gain")) r.fail("", "give \"peak\" or \"gain\", not both");
  if (!recipe.contains("peak") && !recipe.contains("gain"))
    r.fail("", "expected \"peak\", the level the sound is normalised to (or \"gain\", a fixed factor)");
  const double length = r.number(recipe, "length", "", 0, 0.001, 1e6) * unit;
  plan.peak = static_cast<float>(r.number(recipe, "peak", "", 1, 0.001, 1));
  plan.fixedGain = recipe.contains("gain");
  plan.gain = static_cast<float>(r.number(recipe, "gain", "", 1, 0.001, 100));
  if (!r.failed() && length > SoundSynth::kMaxSeconds)
    r.fail("/length", "longer than " + std::to_string(static_cast<int>(SoundSynth::kMaxSeconds)) + " seconds");
  if (!recipe.contains("parts") || !recipe["parts"].is_array() || recipe["parts"].empty())
    r.fail("/parts", "expected a list of parts");
  // The parts are read only once the head of the recipe is sound, since they need its unit and
  // total.
  if (r.failed()) return fail(r.error());
  plan.total = sampleAt(length);
  const Json& parts = recipe["parts"];
  for (size_t i = 0; i < parts.size() && !r.failed(); ++i)
    addPart(plan.soundings, plan.total, parts[i], "/parts/" + std::to_string(i), unit, r);
  if (r.failed()) return fail(r.error());
  plan.byStart.resize(plan.soundings.size());
  for (size_t i = 0; i < plan.byStart.size(); ++i) plan.byStart[i] = i;
  std::stable_sort(plan.byStart.begin(), plan.byStart.end(),
                   [&](size_t a, size_t b) { return plan.soundings[a].span.from < plan.soundings[b].span.from; });
  return true;
}

}  // namespace

SynthStream::SynthStream(std::unique_ptr<Plan> plan) : plan_(std::move(plan)) {}
// Defined after Plan because unique_ptr needs the complete type to delete it.
SynthStream::~SynthStream() = default;

int SynthStream::sampleRate() const { return SoundSynth::kSampleRate; }
size_t SynthStream::total() const { return plan_->total; }
size_t SynthStream::made() const { return plan_->done; }

size_t SynthStream::next(float* out, size_t n) {
  Plan& p = *plan_;
  // The last piece may be shorter than asked, and once all samples are made the answer is 0 with
  // out untouched.
  n = std::min(n, p.total - p.done);
  if (n == 0) return 0;
  const size_t from = p.done, to = p.done + n;
  std::fill(out, out + n, 0.0f);
  // Only soundings that begin before the end of this piece are started. Each runner is therefore
  // created in the piece that holds its first sample and misses none.
  for (; p.nextStart < p.byStart.size() && p.soundings[p.byStart[p.nextStart]].span.from < to; ++p.nextStart) {
    const size_t index = p.byStart[p.nextStart];
    // Inserts by recipe index, not by start time, because float sums depend on the order of
    // adding. A sounding listed early but starting late still goes ahead of those already running.
    const auto at = std::upper_bound(p.running.begin(), p.running.end(), index,
                                     [](size_t i, const auto& r) { return i < r.first; });
    p.running.emplace(at, index, p.soundings[index].start());
  }
  // In sounding order, so every sample sums its parts in the same order as a whole clip.
  for (auto& [index, runner] : p.running) {
    const Span& s = p.soundings[index].span;
    // The part of the span inside this piece. A sounding of 100 samples from 150, pulled in pieces
    // of 100, adds 50 samples at offset 50 of the second piece and 50 at offset 0 of the third.
    const size_t a = std::max(s.from, from), b = std::min(s.from + s.count, to);
    if (a < b) runner->add(out + (a - from), b - a);
  }
  // Finished runners are freed here, so a long piece of music holds only those still sounding.
  std::erase_if(p.running, [&](const auto& r) {
    const Span& s = p.soundings[r.first].span;
    return s.from + s.count <= to;
  });
  if (p.fixedGain)
    for (size_t i = 0; i < n; ++i) out[i] *= p.gain;
  p.done = to;
  return n;
}

Pcm SoundSynth::render(const Json& recipe, const Json& instruments, const std::string& path, std::string* error) {
  auto plan = std::make_unique<SynthStream::Plan>();
  if (!readPlan(recipe, instruments, path, *plan, error)) return Pcm{};
  // Read before the plan is moved into the stream, after which the pointer is empty.
  const bool normalised = !plan->fixedGain;
  const float peak = plan->peak;
  SynthStream whole(std::move(plan));
  Pcm pcm;
  pcm.sampleRate = kSampleRate;
  pcm.samples.resize(whole.total());
  whole.next(pcm.samples.data(), pcm.samples.size());
  if (normalised) normalise(pcm.samples, peak);
  return pcm;
}

bool SoundSynth::check(const Json& recipe, const Json& instruments, const std::string& path, double* seconds,
                       std::string* error) {
  SynthStream::Plan plan;
  if (!readPlan(recipe, instruments, path, plan, error)) return false;
  // Taken from the rounded sample count, so it matches the clip that would be made; on failure
  // seconds is left alone.
  if (seconds) *seconds = static_cast<double>(plan.total) / kRate;
  return true;
}

// Looks only for the key and does not check the recipe, so stream() can still fail where this
// answers true.
bool SoundSynth::canStream(const Json& recipe) { return recipe.is_object() && recipe.contains("gain"); }

std::unique_ptr<SynthStream> SoundSynth::stream(const Json& recipe, const Json& instruments, const std::string& path,
                                                std::string* error) {
  auto plan = std::make_unique<SynthStream::Plan>();
  if (!readPlan(recipe, instruments, path, *plan, error)) return nullptr;
  // The factor for a peak is known only after the loudest sample has been made, too late for
  // pieces already handed out.
  if (!plan->fixedGain) {
    if (error) *error = path + ": a sound normalised to its \"peak\" is made whole; give it a \"gain\" to stream it";
    return nullptr;
  }
  return std::unique_ptr<SynthStream>(new SynthStream(std::move(plan)));
}

}  // namespace rb
