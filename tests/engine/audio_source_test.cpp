// AudioSource on the null sound device (voices really start and stop) and on a silent
// system (no device: isPlaying follows the clip's length in unscaled time).
#include "engine/audio/AudioSource.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace rb {
namespace {

// Plays clips through AudioSource components on engine objects and checks both what isPlaying
// answers and what reached OpenAL. The audio system behind audio() is shared by the whole process,
// so each derived fixture reopens it only when it is not in the mode its tests need, and TearDown
// stops all voices for the next test. Device tests count playing OpenAL sources by gain; silent
// tests step the engine frame by frame until a sound should have ended. Log lines are drained
// before each test, so a count of lines belongs to that test alone.
constexpr float kFrame = 1.0f / 16;

// Playing OpenAL sources with that gain, to see what reached the device.
int playingSourcesWithGain(float gain) {
  int count = 0;
  // OpenAL has no call that lists its sources, so the names are probed one by one; sources with
  // names from 1024 up would not be counted.
  for (ALuint s = 1; s < 1024; ++s) {
    if (!alIsSource(s)) continue;
    // Starts at a value no test looks for, so a query that fails is not counted as a match.
    float g = -1;
    alGetSourcef(s, AL_GAIN, &g);
    ALint state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    // Gain is the only mark that tells voices apart here, which is why the tests give their
    // sources distinctive volumes.
    if (state == AL_PLAYING && std::abs(g - gain) < 1e-6f) ++count;
  }
  return count;
}

class AudioSourceTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    setenv("ALSOFT_DRIVERS", "null", 0);  // the test runner sets it too
    setLogEcho(false);
  }
  static void TearDownTestSuite() { shutdownAudio(); }  // other suites open systems of their own

  void SetUp() override { takeLogLines(); }
  void TearDown() override { audio().stopAll(); }

  // A source on a new active object; fields are set before it is added, as scene data would be.
  AudioSource* source(const std::string& clip, float volume = 1, bool loop = false) {
    // Ownership passes to the new object. The returned pointer is borrowed and ends with that
    // object.
    auto s = std::make_unique<AudioSource>();
    s->clip = clip;
    s->volume = volume;
    s->loop = loop;
    return static_cast<AudioSource*>(engine_.createObject("s_" + clip)->addComponent(std::move(s)));
  }
  // Rounds to whole frames, so the time that passes can differ from seconds by up to half a frame;
  // callers leave margins for this.
  void run(float seconds, float frame = kFrame) {
    for (long n = std::lround(seconds / frame); n > 0; --n) engine_.runFrame(frame);
  }
  double clipSeconds(const std::string& name) { return audio().clipSeconds(audio().findClip(name)); }

  Engine engine_{EngineConfig{"", 3}};
};

class AudioSourceDeviceTest : public AudioSourceTest {
protected:
  void SetUp() override {
    AudioSourceTest::SetUp();
    // The null driver was chosen through the environment before this, so the default device needs
    // no sound hardware.
    if (!audioOpen() || audio().silent()) reopenAudio("");
    ASSERT_FALSE(audio().silent()) << "the null sound device should open";
    // Drops whatever opening the device logged, since some tests expect an empty log.
    takeLogLines();
  }
};

class AudioSourceSilentTest : public AudioSourceTest {
protected:
  void SetUp() override {
    AudioSourceTest::SetUp();
    // A device name that cannot be opened puts the system into its silent mode.
    if (!audioOpen() || !audio().silent()) reopenAudio("ragblade-no-such-device");
    ASSERT_TRUE(audio().silent());
    takeLogLines();
  }
};

TEST_F(AudioSourceDeviceTest, PlayRestartsOneVoiceWithTheSourcesVolumeAndStopEndsIt) {
  AudioSource* music = source("music_menu", 0.25f, true);
  EXPECT_FALSE(music->isPlaying());
  music->Play();
  music->Play();  // restarts rather than layering a second voice
  EXPECT_TRUE(music->isPlaying());
  // Two Play calls, one voice. The source's volume arrives at OpenAL unscaled, so it can be
  // searched for as it is.
  EXPECT_EQ(playingSourcesWithGain(0.25f), 1);

  music->SetVolume(0.5f);
  EXPECT_EQ(playingSourcesWithGain(0.25f), 0);
  EXPECT_EQ(playingSourcesWithGain(0.5f), 1);
  music->SetMute(true);
  EXPECT_EQ(playingSourcesWithGain(0.0f), 1);
  EXPECT_TRUE(music->isPlaying());  // muted, not stopped
  music->SetMute(false);

  music->PlayOneShot("coin");
  // The one-shot takes the source's current volume and sounds beside the music, which gives two
  // voices at 0.5.
  EXPECT_EQ(playingSourcesWithGain(0.5f), 2);
  // Ends the music and the one-shot together, so no voice at 0.5 remains.
  music->Stop();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(playingSourcesWithGain(0.5f), 0);
  EXPECT_TRUE(takeLogLines().empty());
}

TEST_F(AudioSourceDeviceTest, DisablingDeactivatingOrDestroyingStopsTheVoice) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*end)(Engine&, AudioSource*);
  };
  const Case cases[] = {
      {"disabled", [](Engine&, AudioSource* s) { s->setEnabled(false); }},
      {"deactivated", [](Engine&, AudioSource* s) { s->gameObject()->setActive(false); }},
      {"destroyed", [](Engine& e, AudioSource* s) { e.destroy(s->gameObject()); }},
  };
  // Each round adds another object with the same clip and gain, so the count of one also shows
  // that the previous round left no voice behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSource* s = source("music_fight", 0.75f, true);
    s->Play();
    ASSERT_EQ(playingSourcesWithGain(0.75f), 1);
    c.end(engine_, s);
    // One frame, so that an end that is not immediate has taken effect before the count.
    run(kFrame);
    EXPECT_EQ(playingSourcesWithGain(0.75f), 0);
  }
}

TEST_F(AudioSourceDeviceTest, PlayOnAwakePlaysWheneverTheSourceIsEnabled) {
  std::string error;
  ASSERT_TRUE(engine_.loadSceneFromJson("Sounds", R"({"objects": [
      {"name": "s_ambient", "components": [
          {"type": "AudioSource", "clip": "music_menu", "loop": true, "playOnAwake": true, "volume": 0.5}]},
      {"name": "s_click", "components": [{"type": "AudioSource", "clip": "click"}]},
      {"name": "s_later", "active": false, "components": [
          {"type": "AudioSource", "clip": "music_fight", "loop": true, "playOnAwake": true}]}]})",
                                        &error))
      << error;
  auto* ambient = engine_.find("s_ambient")->getComponent<AudioSource>();
  EXPECT_TRUE(ambient->isPlaying());
  EXPECT_FALSE(engine_.find("s_click")->getComponent<AudioSource>()->isPlaying());

  // No frame is run between these calls and the checks: the voice stops and starts within
  // setActive.
  ambient->gameObject()->setActive(false);
  EXPECT_FALSE(ambient->isPlaying());
  ambient->gameObject()->setActive(true);
  EXPECT_TRUE(ambient->isPlaying());

  // Taken by position instead of by name: s_later is the last object in the scene text and so the
  // last root.
  GameObject* later = engine_.activeScene().root(engine_.activeScene().rootCount() - 1);
  auto* fight = later->getComponent<AudioSource>();
  EXPECT_FALSE(fight->isPlaying());
  later->setActive(true);
  EXPECT_TRUE(fight->isPlaying());
}

TEST_F(AudioSourceDeviceTest, UnknownClipsAndDisabledSourcesPlayNothingAndSaySoOnce) {
  AudioSource* s = source("no_such_clip");
  s->Play();
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  // Two plays of the same unknown clip leave a single line.
  EXPECT_EQ(takeLogLines().size(), 1u);
  s->clip = "";
  s->Play();
  s->PlayOneShot("also_missing");
  EXPECT_FALSE(s->isPlaying());
  // The empty clip name and the new missing name are told apart from the first complaint, which
  // makes two more lines.
  EXPECT_EQ(takeLogLines().size(), 2u);

  s->clip = "click";
  s->setEnabled(false);
  s->Play();
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  // "click" exists, so the line is about the source being disabled; it too is written once for two
  // plays.
  EXPECT_EQ(takeLogLines().size(), 1u);
}

TEST_F(AudioSourceDeviceTest, OperationsAnswerNamedMessagesAndTheDriver) {
  AudioSource* s = source("music_menu", 1, true);
  EXPECT_EQ(s->gameObject()->sendMessage("Play"), 1);
  const auto ops = AudioSource::staticType().opsNamed("isPlaying");
  // The list is checked to hold one operation before ops[0] is used below.
  ASSERT_EQ(ops.size(), 1u);
  Value answer;
  std::string error;
  ASSERT_TRUE(ops[0]->invoke(s, {}, &answer, &error)) << error;
  EXPECT_TRUE(answer.toBool());
  s->gameObject()->sendMessage("SetPitch", Value(1.5f));
  EXPECT_FLOAT_EQ(s->pitch, 1.5f);
  s->gameObject()->sendMessage("Stop");
  ASSERT_TRUE(ops[0]->invoke(s, {}, &answer, &error)) << error;
  EXPECT_FALSE(answer.toBool());
}

TEST_F(AudioSourceSilentTest, IsPlayingUntilTheClipLengthHasPassedInUnscaledTime) {
  // Finer than kFrame because "hit" is short and the checks sit within a few frames of its end.
  const float frame = 1.0f / 128;
  const double hit = clipSeconds("hit");
  ASSERT_GT(hit, 4 * frame);
  AudioSource* s = source("hit");
  engine_.time().timeScale = 0;  // a paused game still hears its sounds end
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  // Stops two frames before the end; the three frames after it reach one frame past. Rounding in
  // run moves either point by half a frame at most, so both stay on their side of the end.
  run(static_cast<float>(hit) - 2 * frame, frame);
  EXPECT_TRUE(s->isPlaying());
  run(3 * frame, frame);
  EXPECT_FALSE(s->isPlaying());
  s->Play();  // again from the start
  EXPECT_TRUE(s->isPlaying());
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceSilentTest, PitchShortensOrLengthensThePretendSound) {
  const double music = clipSeconds("music_menu");
  AudioSource* s = source("music_menu");
  s->pitch = 2;
  s->Play();
  // At pitch 2 the clip lasts half its length, so this is one frame before its end.
  run(static_cast<float>(music / 2) - kFrame);
  EXPECT_TRUE(s->isPlaying());
  run(2 * kFrame);
  EXPECT_FALSE(s->isPlaying());

  // Half-way through at pitch 1, the other half at pitch 0.5 takes as long as the whole clip.
  s->SetPitch(1);
  s->Play();
  run(static_cast<float>(music / 2));
  // A change of pitch while playing keeps the part already heard and stretches only the rest.
  s->SetPitch(0.5f);
  run(static_cast<float>(music) - kFrame);
  EXPECT_TRUE(s->isPlaying());
  run(2 * kFrame);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceSilentTest, LoopsAndOneShotsOnASilentSystem) {
  AudioSource* loop = source("music_fight", 1, true);
  loop->Play();
  // Twice the clip's length, by which time a source that does not loop would have ended.
  run(2 * static_cast<float>(clipSeconds("music_fight")));
  EXPECT_TRUE(loop->isPlaying());
  loop->Stop();
  EXPECT_FALSE(loop->isPlaying());

  AudioSource* shots = source("click");
  // The source's own clip was never started, so isPlaying counts one-shots as well, for the length
  // of "coin" rather than "click".
  shots->PlayOneShot("coin");
  EXPECT_TRUE(shots->isPlaying());
  run(static_cast<float>(clipSeconds("coin")) + kFrame);
  EXPECT_FALSE(shots->isPlaying());
  EXPECT_TRUE(takeLogLines().empty());
}

}  // namespace
}  // namespace rb
