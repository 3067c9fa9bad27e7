// Music streams: a recipe with a fixed gain is made a piece at a time with exactly the samples of
// the whole clip, and a streamed clip starts playing with only its first pieces made.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBook.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"

namespace rb {
namespace {

using Json = nlohmann::json;

// Checks streamed synthesis against whole synthesis at two levels. The SynthStream tests read a
// stream in pieces of various sizes and compare it with SoundSynth::render of the same recipe. The
// StreamedClips tests register a small book with an AudioSystem, start a voice with play, and then
// call update as a frame loop would, since that is what makes further pieces and keeps voices fed.
// clipSamplesMade tells how far a clip has come.
const Json kInstruments = Json::parse(R"({"pluck": {"env": [0.004, 0.3, 0.02], "partials": [[1, 1, 0], [2, 0.3, 0.1]]}})");

// Every kind of part, overlapping one another and running past the clip's end.
const std::vector<const char*> kStreamable = {
    R"({"length": 0.5, "gain": 0.3, "parts": [{"tone": {"hz": 440}, "at": [0, 0.2], "length": 0.4}]})",
    R"({"length": 0.4, "gain": 0.5, "parts": [{"tone": {"hz": 300, "glideTo": 60, "glideTime": 0.05}, "at": 0.01, "length": 0.6}]})",
    R"({"length": 0.3, "gain": 1, "parts": [{"noise": {"smooth": 0.3, "seed": 9}, "at": [0, 0.05, 0.1], "length": 0.2},
                                            {"noise": {"highPass": true, "smooth": 0.5}, "at": 0.02, "length": 0.1}]})",
    R"({"length": 0.35, "gain": 2, "parts": [{"sweep": {"low": 300, "high": 2000, "seed": 4}, "at": [0, 0.1], "length": 0.3}]})",
    R"({"length": 8, "tempo": 120, "gain": 0.4, "parts": [
        {"tone": {"like": "pluck"}, "step": 0.5, "notes": [60, null, [64, 67], 72, 71, null, 69, 67], "length": 0.9},
        {"tone": {"like": "pluck", "amp": 0.5, "note": 48}, "start": 0.25, "step": 1, "count": 8, "length": 1.7},
        {"noise": {"amp": 0.2, "seed": 3}, "step": 2, "count": 4, "length": 0.3}]})",
};

// The stream read in pieces of the given sizes, round and round, until it ends.
std::vector<float> readInPieces(SynthStream& s, const std::vector<size_t>& sizes) {
  // With sizes 7, 300, 1 the reads ask for 7, 300, 1, 7 and so on. The sizes must not be zero,
  // because a result of zero is taken as the end.
  std::vector<float> out;
  for (size_t i = 0;; ++i) {
    std::vector<float> piece(sizes[i % sizes.size()]);
    const size_t n = s.next(piece.data(), piece.size());
    if (n == 0) return out;
    // The last piece may be shorter than asked for, so only the n samples that were written are
    // taken.
    out.insert(out.end(), piece.begin(), piece.begin() + static_cast<long>(n));
  }
}

TEST(SynthStream, MakesTheSamplesOfTheWholeClipInAnyPieces) {
  // From one sample at a time up to 16777216 at once. The longest recipe is 8 beats at 120, or
  // 176400 samples, so the last size takes any of them in a single read.
  const std::vector<std::vector<size_t>> pieceSizes = {{1}, {7, 300, 1}, {4096}, {1u << 24}};
  for (const char* text : kStreamable) {
    SCOPED_TRACE(text);
    const Json recipe = Json::parse(text);
    std::string error;
    const Pcm whole = SoundSynth::render(recipe, kInstruments, "<test>", &error);
    // Without this, an empty render and an empty stream would compare as equal.
    ASSERT_FALSE(whole.samples.empty()) << error;
    for (const auto& sizes : pieceSizes) {
      SCOPED_TRACE("first piece " + std::to_string(sizes[0]));
      // Reading uses a stream up, so every set of sizes gets a new one.
      const std::unique_ptr<SynthStream> s = SoundSynth::stream(recipe, kInstruments, "<test>", &error);
      ASSERT_TRUE(s) << error;
      EXPECT_EQ(s->total(), whole.samples.size());
      // Compared exactly, with no tolerance: where a piece ends must not change even the rounding
      // of a sample.
      EXPECT_EQ(readInPieces(*s, sizes), whole.samples);
      EXPECT_EQ(s->made(), s->total());
    }
  }
}

TEST(SynthStream, TheGainIsAFixedFactorOnTheParts) {
  // The recipe in beats, whose chords and overlapping notes sum several parts at once.
  Json recipe = Json::parse(kStreamable[4]);
  recipe["gain"] = 1;
  const Pcm unit = SoundSynth::render(recipe, kInstruments, "<test>", nullptr);
  recipe["gain"] = 0.25;
  const Pcm quarter = SoundSynth::render(recipe, kInstruments, "<test>", nullptr);
  ASSERT_EQ(unit.samples.size(), quarter.samples.size());
  // A silent clip would pass the comparison below whatever the gain did.
  ASSERT_GT(peakOf(unit), 0.1f);
  // Exact equality is fair because 0.25 is a power of two, so the multiplication does not round
  // samples of ordinary size.
  for (size_t i = 0; i < unit.samples.size(); ++i) ASSERT_EQ(quarter.samples[i], unit.samples[i] * 0.25f) << i;
}

TEST(SynthStream, OnlyARecipeWithAGainStreams) {
  struct Case {
    const char* recipe;
    const char* error;  // "" when it streams
  };
  const std::vector<Case> cases = {
      {R"({"length": 1, "gain": 0.5, "parts": [{"tone": {"hz": 1}, "at": 0, "length": 1}]})", ""},
      {R"({"length": 1, "peak": 0.5, "parts": [{"tone": {"hz": 1}, "at": 0, "length": 1}]})", "give it a \"gain\""},
      {R"({"length": 1, "peak": 0.5, "gain": 1, "parts": [{"tone": {"hz": 1}, "at": 0, "length": 1}]})", "not both"},
      {R"({"length": 1, "gain": 0, "parts": [{"tone": {"hz": 1}, "at": 0, "length": 1}]})", "/gain: expected a number"},
      {R"({"length": 1, "gain": 0.5, "parts": [{"tone": {"hz": 1}, "at": 0}]})", "expected \"length\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    std::string error;
    const Json recipe = Json::parse(c.recipe);
    const std::unique_ptr<SynthStream> s = SoundSynth::stream(recipe, Json::object(), "<test>", &error);
    // Ties the two outcomes together: a stream comes back exactly when the case names no error.
    EXPECT_EQ(s != nullptr, std::string(c.error).empty()) << error;
    if (!s) {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
  }
}

// A book with a streamed tune and a whole one-shot, on the null sound device.
class StreamedClips : public ::testing::Test {
protected:
  // "blip" has a peak and is made whole; "tune" and "short" have a gain and are streamed. No
  // instruments are defined, which lets whole render with an empty object.
  static constexpr const char* kBook = R"({"sounds": [
    {"name": "blip", "length": 0.1, "peak": 0.5, "parts": [{"tone": {"hz": 880}, "at": 0, "length": 0.1}]},
    {"name": "tune", "loop": true, "tempo": 120, "length": 8, "gain": 0.3, "parts": [
      {"tone": {"env": [0.01, 0, 0.05]}, "step": 1, "notes": [60, 64, 67, null, 72, 67, 64, null], "length": 0.9}]},
    {"name": "short", "length": 0.15, "gain": 0.3, "parts": [{"tone": {"hz": 220}, "at": 0, "length": 0.15}]}]})";

  void SetUp() override {
    setenv("ALSOFT_DRIVERS", "null", 0);
    setLogEcho(false);
    takeLogLines();
    path_ = ::testing::TempDir() + "stream_book_" + std::to_string(::getpid()) + ".json";
    std::ofstream(path_) << kBook;
    std::string error;
    // Loaded without a cache folder of its own, unlike a book that is given a SoundDiskCache.
    ASSERT_TRUE(book_.load(path_, &error)) << error;
    audio_ = std::make_unique<AudioSystem>();
    ASSERT_FALSE(audio_->silent()) << "the null sound device should open";
    ASSERT_EQ(book_.addAll(*audio_), 3);
  }
  void TearDown() override {
    // The audio system goes first, while the book that filled it still exists.
    audio_.reset();
    std::filesystem::remove(path_);
  }
  static Pcm whole(const char* name) {
    const Json book = Json::parse(kBook);
    for (const Json& s : book["sounds"])
      if (s["name"].get<std::string>() == name) return SoundSynth::render(s, Json::object(), "<test>", nullptr);
    return {};
  }

  std::string path_;
  SoundBook book_;
  std::unique_ptr<AudioSystem> audio_;
};

TEST_F(StreamedClips, PlayingStartsBeforeTheClipIsMadeAndEndsWithTheWholeClip) {
  const AudioClip tune = audio_->findClip("tune");
  const size_t total = whole("tune").samples.size();
  // A beat at 120 lasts 0.5 s, so 8 beats are 4 s, or 176400 samples.
  ASSERT_EQ(total, 4u * 44100u) << "8 beats at 120";
  EXPECT_FALSE(audio_->clipMade(tune));
  EXPECT_EQ(audio_->clipSamplesMade(tune), 0u) << "registering makes nothing";

  const int voice = audio_->play(tune, 1, 1, true);
  ASSERT_GT(voice, 0);
  EXPECT_TRUE(audio_->isPlaying(voice));
  // Read before any update, so it counts only what play itself made.
  const size_t atStart = audio_->clipSamplesMade(tune);
  EXPECT_EQ(atStart, AudioSystem::kStreamPiece * AudioSystem::kStreamBuffers) << "the first pieces, queued";
  // Guards the premise of the test: the tune must be much longer than the first pieces, or there
  // would be nothing left to stream.
  EXPECT_LT(atStart, total / 4);

  // Updates make the rest ahead of the voice a piece at a time, until the clip is complete.
  int updates = 0;
  // No sleep in the loop: the making runs ahead of playback and does not wait for buffers to be
  // played. The limit of 1000 turns a stream that gets stuck into a failure instead of a hang.
  while (audio_->clipSamplesMade(tune) < total && updates < 1000) {
    audio_->update();
    ++updates;
  }
  EXPECT_EQ(audio_->clipSamplesMade(tune), total);
  EXPECT_GE(updates, 20) << "spread over frames, not made at once";
  // The kept samples are 16-bit, so the reference goes through toPcm16 before the comparison.
  EXPECT_EQ(audio_->streamedSamples(tune), toPcm16(whole("tune"))) << "the same samples as the whole clip";
  EXPECT_TRUE(audio_->isPlaying(voice));

  // A second voice of the same clip plays from the kept samples.
  const int second = audio_->play(tune, 1, 1, false);
  EXPECT_GT(second, 0);
  // The count belongs to the clip, not to a voice, so a second voice does not raise it.
  EXPECT_EQ(audio_->clipSamplesMade(tune), total);
  audio_->stop(voice);
  EXPECT_FALSE(audio_->isPlaying(voice));
  EXPECT_TRUE(takeLogLines().empty());
}

TEST_F(StreamedClips, MutedMusicWaitsUnmadeAndStreamsWhenTheSoundComesBack) {
  const AudioClip tune = audio_->findClip("tune");
  audio_->setMasterVolume(0);
  const int voice = audio_->play(tune, 1, 1, true);
  ASSERT_GT(voice, 0);
  // An update must not start the making either while the volume is zero.
  audio_->update();
  EXPECT_TRUE(audio_->isPlaying(voice));
  EXPECT_EQ(audio_->clipSamplesMade(tune), 0u) << "nothing is made while muted";
  audio_->setMasterVolume(1);
  // The first pieces are made inside setMasterVolume, to the same amount as a play with the sound
  // on.
  EXPECT_EQ(audio_->clipSamplesMade(tune), AudioSystem::kStreamPiece * AudioSystem::kStreamBuffers);
  EXPECT_TRUE(audio_->isPlaying(voice));
}

TEST_F(StreamedClips, AOneShotStreamEndsAfterItsLengthAndALoopGoesRound) {
  const AudioClip shortClip = audio_->findClip("short");
  const AudioClip blip = audio_->findClip("blip");
  const int once = audio_->play(shortClip);
  // A second voice on the same clip, so one plays out while the other starts over from the shared
  // samples.
  const int loop = audio_->play(shortClip, 1, 1, true);
  const int oneShot = audio_->play(blip);
  ASSERT_GT(once, 0);
  ASSERT_GT(loop, 0);
  ASSERT_GT(oneShot, 0);
  // 0.15 s is 6615 samples, all made by play, so the updates below only have to feed the voices.
  EXPECT_EQ(audio_->clipSamplesMade(shortClip), whole("short").samples.size()) << "shorter than the first pieces";
  EXPECT_EQ(audio_->streamedSamples(shortClip), toPcm16(whole("short")));
  // 600 ms is four passes of the 0.15 s clip. The loop must go on calling update, because the
  // looping voice is fed its next round there.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
  while (std::chrono::steady_clock::now() < until) {
    audio_->update();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(audio_->isPlaying(once)) << "0.15 s played out";
  EXPECT_FALSE(audio_->isPlaying(oneShot));
  EXPECT_TRUE(audio_->isPlaying(loop)) << "the loop is fed round again";
}

}  // namespace
}  // namespace rb
