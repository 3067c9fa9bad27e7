// The default sound device opened on a worker before the first sound: the first audio() takes
// it with the game's clips, and a device asked for meanwhile, or a shutdown, sets it aside.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/SoundBook.h"
#include "engine/core/Log.h"

namespace rb {
namespace {

class AudioAhead : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    setenv("ALSOFT_DRIVERS", "null", 0);  // the test runner sets it too
    setLogEcho(false);
  }
  void SetUp() override {
    shutdownAudio();
    takeLogLines();
    ASSERT_FALSE(SoundBook::game().names().empty());
  }
  void TearDown() override { shutdownAudio(); }
};

TEST_F(AudioAhead, TheFirstSoundTakesTheDeviceOpenedAhead) {
  const int before = audioGeneration();
  openAudioAhead();
  openAudioAhead();  // one opening at a time
  EXPECT_FALSE(audioOpen()) << "nothing is open until a sound asks for it";
  AudioSystem& a = audio();
  EXPECT_TRUE(audioOpen());
  EXPECT_FALSE(a.silent()) << "the null sound device should open";
  EXPECT_EQ(audioGeneration(), before + 1);
  const AudioClip clip = a.findClip(SoundBook::game().names().front());
  ASSERT_TRUE(clip.valid()) << "the game's clips are added";
  const int voice = a.play(clip);
  EXPECT_GT(voice, 0);
  EXPECT_TRUE(a.isPlaying(voice));
  EXPECT_TRUE(takeLogLines().empty());

  openAudioAhead();  // with a system open: nothing to do
  EXPECT_EQ(&audio(), &a);
  EXPECT_EQ(audioGeneration(), before + 1);
}

TEST_F(AudioAhead, ADeviceAskedForMeanwhileOrAShutdownSetsItAside) {
  const struct {
    const char* name;
    bool reopen;  // else shut down, then the first sound opens the default device itself
    bool silent;
  } cases[] = {
      {"another device", true, true},
      {"shutdown", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int before = audioGeneration();
    openAudioAhead();
    if (c.reopen) reopenAudio("ragblade-no-such-device");
    else shutdownAudio();
    EXPECT_EQ(audioOpen(), c.reopen);
    EXPECT_EQ(audio().silent(), c.silent);
    EXPECT_EQ(audioGeneration(), before + 1) << "the device opened ahead is never installed";
    EXPECT_TRUE(audio().findClip(SoundBook::game().names().front()).valid());
    shutdownAudio();
  }
}

}  // namespace
}  // namespace rb
