// The game's sounds, as assets/sounds.json describes them: every name the game plays, audible,
// no louder than the hit, music quiet and seamless, effects short.
#include "engine/audio/SoundBook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace rb {
namespace {

// Checks the game's clips in two ways. The parameterised suite makes each listed clip once into a
// shared map, and its tests then read samples, loudness and length from there, with the hit as the
// common yardstick. The plain tests query the book directly and register its clips with an
// AudioSystem. The order of this list matters, since it is compared with the book's names element
// by element.
const std::vector<std::string> kExpected = {"hit",        "clash",  "click", "dialog",
                                            "upgrade",    "blacksmith", "prize", "whoosh",
                                            "coin",       "music_menu", "music_fight"};

// Clips are made once for the whole suite; making them is the slow part.
class GameSoundTest : public ::testing::TestWithParam<std::string> {
protected:
  // GoogleTest runs this once before the suite's first test, so the map is full before clip() is
  // called.
  static void SetUpTestSuite() {
    for (const std::string& n : kExpected) clips_[n] = SoundBook::game().make(n);
  }
  // at() throws for a name outside the list, where operator[] would add an empty clip.
  static const Pcm& clip(const std::string& n) { return clips_.at(n); }
  static inline std::map<std::string, Pcm> clips_;
};

TEST_P(GameSoundTest, ClipIsAudibleInRangeAndNoLouderThanTheHit) {
  const std::string& name = GetParam();
  const Pcm& p = clip(name);
  const Pcm& hit = clip("hit");
  EXPECT_EQ(p.sampleRate, 44100);
  ASSERT_FALSE(p.samples.empty());
  // The assertions stop at the first bad sample; one second of sound would otherwise give up to
  // 44100 failures.
  for (size_t i = 0; i < p.samples.size(); ++i) {
    ASSERT_TRUE(std::isfinite(p.samples[i])) << name << " sample " << i;
    ASSERT_LE(std::fabs(p.samples[i]), 1.0f) << name << " sample " << i;
  }
  EXPECT_GT(rmsOf(p), 0.02f) << name << " is close to silent";
  // The hit is also compared with itself, so equality has to pass here and for loudness.
  EXPECT_LE(peakOf(p), peakOf(hit));
  EXPECT_LE(loudnessOf(p), loudnessOf(hit)) << name << " sounds louder than the hit";
  if (SoundBook::game().isLoop(name)) {
    EXPECT_LE(peakOf(p), 0.5f * peakOf(hit)) << "music stays well under the effects";
    EXPECT_GE(p.seconds(), 6.0);
    EXPECT_LE(p.seconds(), 16.0);
    // The loop seam: both ends at silence, so wrapping around makes no click.
    EXPECT_LT(std::fabs(p.samples.front()), 1e-3f);
    EXPECT_LT(std::fabs(p.samples.back()), 1e-3f);
  } else {
    EXPECT_LE(p.seconds(), 1.5) << "effects are short";
  }
}

// A second book loaded from the same file must give bit-equal samples, so a clip cannot depend on
// what the shared book made earlier.
TEST_P(GameSoundTest, SameSamplesEveryTime) {
  SoundBook again;
  std::string error;
  ASSERT_TRUE(again.load(SoundBook::gamePath(), &error)) << error;
  EXPECT_EQ(again.make(GetParam()).samples, clip(GetParam()).samples);
}

INSTANTIATE_TEST_SUITE_P(AllClips, GameSoundTest, ::testing::ValuesIn(kExpected),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

TEST(GameSounds, NamesLoopsAndLengthsAsTheGameUsesThem) {
  const SoundBook& book = SoundBook::game();
  EXPECT_EQ(book.names(), kExpected);
  EXPECT_TRUE(book.isLoop("music_menu"));
  EXPECT_TRUE(book.isLoop("music_fight"));
  EXPECT_FALSE(book.isLoop("hit"));
  EXPECT_FALSE(book.isLoop("nope"));
  EXPECT_TRUE(book.make("nope").samples.empty());
  const double hitSeconds = book.make("hit").seconds();
  EXPECT_GE(hitSeconds, 0.1);
  EXPECT_LE(hitSeconds, 0.2);
  EXPECT_GE(book.make("music_menu").seconds(), 8.0);
}

TEST(GameSounds, AddAllRegistersEveryClipByName) {
  // The final 0 keeps a driver already chosen in the environment. It has to be set before the
  // AudioSystem is constructed.
  setenv("ALSOFT_DRIVERS", "null", 0);
  setLogEcho(false);
  AudioSystem audio;
  const SoundBook& book = SoundBook::game();
  EXPECT_EQ(book.addAll(audio), static_cast<int>(kExpected.size()));
  for (const std::string& n : kExpected) {
    const AudioClip c = audio.findClip(n);
    ASSERT_TRUE(c.valid()) << n;
    EXPECT_DOUBLE_EQ(audio.clipSeconds(c), book.make(n).seconds()) << n;
  }
  if (!audio.silent()) {
    EXPECT_GT(audio.play(audio.findClip("music_menu"), 1, 1, true), 0);
  }
}

}  // namespace
}  // namespace rb
