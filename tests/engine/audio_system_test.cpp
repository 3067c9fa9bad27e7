/*
 * Exercises AudioSystem through real OpenAL calls on the null output, so no speakers are needed.
 * The fixture opens a fresh system with one 30-second clip before each test; the tests start
 * voices and follow them by id, or look past the class at OpenAL's own source and listener gains.
 * A last test opens a device name that does not exist and checks the silent mode. The pool tests
 * depend on the clip outlasting them, since a voice that ended by itself would free its place.
 */
#include "engine/audio/AudioSystem.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/Log.h"

namespace rb {
namespace {

// A quiet tone long enough to be still playing whenever a test looks.
Pcm longTone(double seconds = 30) {
  Pcm p;
  p.samples.resize(static_cast<size_t>(seconds * p.sampleRate));
  for (size_t i = 0; i < p.samples.size(); ++i)
    p.samples[i] = 0.1f * static_cast<float>(std::sin(static_cast<double>(i) * 0.05));
  return p;
}

// Counts the playing OpenAL sources with that gain, to see where a call landed.
int playingSourcesWithGain(float gain) {
  int count = 0;
  // OpenAL has no call that lists sources, so this probes the low names; a source named 1024 or
  // above would not be counted.
  for (ALuint s = 1; s < 1024; ++s) {
    if (!alIsSource(s)) continue;
    float g = -1;
    alGetSourcef(s, AL_GAIN, &g);
    ALint state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    // Exact float equality works because the tests pass the same literal they gave to play or
    // setVolume.
    if (state == AL_PLAYING && g == gain) ++count;
  }
  return count;
}

class AudioSystemTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The last argument 0 keeps a value already set in the environment. It has to be set before
    // the first AudioSystem opens a device.
    setenv("ALSOFT_DRIVERS", "null", 0);  // the test runner sets it too
    setLogEcho(false);
  }
  void SetUp() override {
    // Drops lines left by an earlier test.
    takeLogLines();
    audio_ = std::make_unique<AudioSystem>();
    ASSERT_FALSE(audio_->silent()) << "the null sound device should open";
    tone_ = audio_->addClip("tone", longTone());
    ASSERT_TRUE(tone_.valid());
  }
  std::unique_ptr<AudioSystem> audio_;
  AudioClip tone_;
};

TEST_F(AudioSystemTest, PlayStopAndIsPlayingFollowTheVoice) {
  const int a = audio_->play(tone_);
  const int b = audio_->play(tone_, 0.5f, 1.5f, true);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_NE(a, b);
  EXPECT_TRUE(audio_->isPlaying(a));
  EXPECT_TRUE(audio_->isPlaying(b));
  audio_->stop(a);
  EXPECT_FALSE(audio_->isPlaying(a));
  EXPECT_TRUE(audio_->isPlaying(b));
  audio_->stop(a);  // twice, and ids that never existed, are harmless
  audio_->stop(0);
  audio_->stop(9999);
  EXPECT_FALSE(audio_->isPlaying(0));
  EXPECT_FALSE(audio_->isPlaying(9999));
  audio_->stopAll();
  EXPECT_FALSE(audio_->isPlaying(b));
}

TEST_F(AudioSystemTest, FullPoolTakesOverTheOldestOneShotAndSparesLoops) {
  const int loop = audio_->play(tone_, 1, 1, true);
  std::vector<int> shots;
  // Starts at 1 because the loop already holds one voice; loop and shots together fill the pool
  // exactly.
  for (int i = 1; i < AudioSystem::kVoices; ++i) shots.push_back(audio_->play(tone_));
  for (int v : shots) ASSERT_TRUE(audio_->isPlaying(v));

  const int extra = audio_->play(tone_);
  ASSERT_GT(extra, 0);
  EXPECT_TRUE(audio_->isPlaying(extra));
  EXPECT_TRUE(audio_->isPlaying(loop));
  EXPECT_FALSE(audio_->isPlaying(shots[0])) << "the oldest one-shot gives way";
  for (size_t i = 1; i < shots.size(); ++i) EXPECT_TRUE(audio_->isPlaying(shots[i]));

  // With shots[0] gone, shots[1] is now the oldest one-shot.
  const int another = audio_->play(tone_);
  EXPECT_FALSE(audio_->isPlaying(shots[1])) << "then the next oldest";
  EXPECT_TRUE(audio_->isPlaying(another));
}

TEST_F(AudioSystemTest, NothingPlaysWhenEveryVoiceLoops) {
  std::vector<int> loops;
  for (int i = 0; i < AudioSystem::kVoices; ++i) loops.push_back(audio_->play(tone_, 1, 1, true));
  // 0 is the "nothing started" answer; ids of real voices are above 0.
  EXPECT_EQ(audio_->play(tone_), 0);
  for (int v : loops) EXPECT_TRUE(audio_->isPlaying(v));
}

TEST_F(AudioSystemTest, StaleVoiceIdsDoNotReachTheNewVoice) {
  std::vector<int> shots;
  // The three gains 0.25, 0.75 and 0.5 mark the old shots, the new voice and the stale call, so a
  // gain count shows which source was touched.
  for (int i = 0; i < AudioSystem::kVoices; ++i) shots.push_back(audio_->play(tone_, 0.25f));
  const int newest = audio_->play(tone_, 0.75f);  // takes over shots[0]'s source
  // If the old id still reached the source, the count for 0.75 would fall to 0 and the one for 0.5
  // would rise to 1.
  audio_->setVolume(shots[0], 0.5f);
  audio_->stop(shots[0]);
  EXPECT_TRUE(audio_->isPlaying(newest));
  EXPECT_EQ(playingSourcesWithGain(0.75f), 1);
  EXPECT_EQ(playingSourcesWithGain(0.5f), 0);
}

TEST_F(AudioSystemTest, VolumePitchAndMasterVolumeReachOpenAl) {
  const int v = audio_->play(tone_);
  audio_->setVolume(v, 0.3f);
  audio_->setPitch(v, 20.0f);  // clamped
  EXPECT_EQ(playingSourcesWithGain(0.3f), 1);
  // A NaN that got through would make the next count 0, because NaN equals nothing.
  audio_->setVolume(v, std::nanf(""));  // ignored
  EXPECT_EQ(playingSourcesWithGain(0.3f), 1);

  struct Case {
    float set, expect;
  };
  // Values outside 0 to 1 are clamped: 7 reads back as 1 and -1 as 0, both from the listener and
  // from masterVolume().
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{0.5f, 0.5f}, Case{7, 1}, Case{-1, 0}}) {
    audio_->setMasterVolume(c.set);
    float gain = -1;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_EQ(gain, c.expect) << c.set;
    EXPECT_EQ(audio_->masterVolume(), c.expect);
  }
}

TEST_F(AudioSystemTest, ClipsByNameAndReplacing) {
  EXPECT_EQ(audio_->findClip("tone"), tone_);
  EXPECT_FALSE(audio_->findClip("missing").valid());
  EXPECT_EQ(audio_->play(audio_->findClip("missing")), 0);
  EXPECT_DOUBLE_EQ(audio_->clipSeconds(tone_), 30.0);

  // Started before the replacement, so it is playing the samples that addClip is about to swap
  // out.
  const int v = audio_->play(tone_);
  const AudioClip again = audio_->addClip("tone", longTone(2));
  EXPECT_EQ(again, tone_) << "same name, same clip";
  EXPECT_DOUBLE_EQ(audio_->clipSeconds(tone_), 2.0);
  EXPECT_FALSE(audio_->isPlaying(v)) << "voices of the replaced sound stop";
  EXPECT_GT(audio_->play(tone_), 0);

  takeLogLines();
  EXPECT_FALSE(audio_->addClip("empty", Pcm{}).valid());
  Pcm badRate = longTone(1);
  badRate.sampleRate = 0;
  EXPECT_FALSE(audio_->addClip("bad", badRate).valid());
  // One log line for each refused clip: the one without samples and the one with rate 0.
  EXPECT_EQ(takeLogLines().size(), 2u);
}

TEST(AudioSystemSilent, WithoutADeviceEveryCallIsANoOpAndItSaysSoOnce) {
  setLogEcho(false);
  takeLogLines();
  AudioSystem audio("no such sound device");
  EXPECT_TRUE(audio.silent());
  // Clips are still stored and measured in silent mode; only voices are missing, so play answers
  // 0.
  const AudioClip clip = audio.addClip("tone", longTone(1));
  EXPECT_TRUE(clip.valid());
  EXPECT_EQ(audio.findClip("tone"), clip);
  EXPECT_DOUBLE_EQ(audio.clipSeconds(clip), 1.0);
  const int v = audio.play(clip, 1, 1, true);
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(audio.isPlaying(v));
  audio.setVolume(v, 0.5f);
  audio.setPitch(v, 2);
  audio.stop(v);
  audio.stopAll();
  audio.setMasterVolume(0);
  EXPECT_EQ(audio.masterVolume(), 0);

  // Covers the constructor and each call above, so a second complaint from any of them would fail
  // the count.
  const std::vector<std::string> lines = takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("silently"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace rb
