// Sounds are made only when they are first played with the sound on, and a made sound is kept
// on disk: a cache file that does not check out is ignored and the sound made again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBook.h"
#include "engine/audio/SoundDiskCache.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"

namespace rb {
namespace {

namespace fs = std::filesystem;

// Drives SoundBook with a disk cache folder and AudioSystem with lazily made clips. The cache
// tests load a small book from a file, call make, and compare the samples with a direct render
// while counting and damaging the files left in the folder. The lazy clip tests hand addLazyClip a
// maker that counts its runs, then play, mute and unmute to see when it runs. Making happens
// inside play or setMasterVolume themselves, so the counts are checked straight after those calls.
constexpr const char* kBook = R"({"sounds": [
  {"name": "hit", "length": 0.2, "peak": 0.5, "parts": [{"noise": {"seed": 3}, "at": 0, "length": 0.1}]},
  {"name": "tune", "loop": true, "tempo": 120, "length": 4, "peak": 0.4, "parts": [
    {"tone": {"env": [0.01, 0, 0.05]}, "step": 1, "notes": [60, 64, 67, null], "length": 0.9}]}]})";

class SoundCacheTest : public ::testing::Test {
protected:
  void SetUp() override {
    setLogEcho(false);
    // Each test its own files: the test runner may run them side by side.
    const std::string own = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                            std::to_string(::getpid());
    folder_ = ::testing::TempDir() + "sound_cache_" + own;
    // The book lies beside the cache folder, not in it, so filesIn counts cached sounds alone.
    bookPath_ = folder_ + ".json";
    // Clears leftovers of an earlier run that had the same process id, so that the file counts
    // start from zero.
    fs::remove_all(folder_);
    std::ofstream(bookPath_) << kBook;
    std::string error;
    ASSERT_TRUE(book_.load(bookPath_, &error, SoundDiskCache(folder_))) << error;
  }
  void TearDown() override {
    fs::remove_all(folder_);
    fs::remove(bookPath_);
  }
  // A missing folder counts as empty: directory_iterator would throw on it, and the folder need
  // not exist before a sound is stored.
  static int filesIn(const std::string& folder) {
    if (!fs::exists(folder)) return 0;
    return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }
  // The recipe made straight by the synthesiser, to compare with what the book hands out.
  static Pcm fresh(const char* name) {
    // Goes round the book and its cache. An empty instruments object is enough because kBook
    // defines none; an unknown name gives an empty Pcm.
    const nlohmann::json j = nlohmann::json::parse(kBook);
    for (const auto& s : j["sounds"])
      if (s["name"] == name) return SoundSynth::render(s, nlohmann::json::object(), "<test>", nullptr);
    return {};
  }
  std::string folder_;
  std::string bookPath_;
  SoundBook book_;
};

TEST_F(SoundCacheTest, LoadingMakesNothingAndKnowsEveryLength) {
  EXPECT_EQ(filesIn(folder_), 0) << "loading only checks the recipes";
  EXPECT_NEAR(book_.seconds("hit"), 0.2, 1e-9);
  EXPECT_NEAR(book_.seconds("tune"), 2.0, 1e-9) << "4 beats at 120";
  EXPECT_EQ(book_.seconds("missing"), 0.0);
  const Pcm tune = book_.make("tune");
  EXPECT_NEAR(tune.seconds(), book_.seconds("tune"), 1e-9) << "the known length is the made one";
  EXPECT_EQ(tune.samples, fresh("tune").samples);
  // One file, not two: "hit" was only asked for its length, which makes nothing.
  EXPECT_EQ(filesIn(folder_), 1) << "the made sound is stored";
}

TEST_F(SoundCacheTest, DamagedCacheFilesAreIgnoredAndRebuilt) {
  const Pcm expected = fresh("hit");
  ASSERT_EQ(book_.make("hit").samples, expected.samples);
  ASSERT_EQ(filesIn(folder_), 1);
  // The count of one asserted above makes this the cached "hit", and keeps the iterator from being
  // dereferenced at its end.
  const fs::path file = fs::directory_iterator(folder_)->path();
  // Taken from the intact file. The damage lambdas reckon from it, and each rebuilt file must come
  // back to it.
  const auto size = fs::file_size(file);
  struct Case {
    const char* what;
    std::function<void()> damage;
  };
  // XOR with a non-zero value is sure to change the byte. Opening for both reading and writing
  // keeps the rest of the file, and the seekp is required between a read and a write on the same
  // fstream.
  const auto flip = [&](std::streamoff at) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(at);
    const char byte = static_cast<char>(f.get() ^ 0x5a);
    f.seekp(at);
    f.put(byte);
  };
  // The lambdas hold file, size and flip by reference and run only in the loop below. Some cases
  // change the length; the flips keep it, so a size check alone would not catch them.
  const std::vector<Case> cases = {
      {"cut short", [&] { fs::resize_file(file, size - 7); }},
      {"only a header", [&] { fs::resize_file(file, 40); }},
      {"empty", [&] { fs::resize_file(file, 0); }},
      {"a sample changed", [&] { flip(static_cast<std::streamoff>(size) - 3); }},
      {"foreign magic", [&] { flip(0); }},
      {"a byte too many", [&] { std::ofstream(file, std::ios::app | std::ios::binary).put('\0'); }},
      {"another key", [&] { flip(16); }},
  };
  // The cases run one after another on the same file, so each relies on make having restored it
  // after the damage before.
  for (const Case& c : cases) {
    c.damage();
    // The same book_ is asked every time, so the repaired file shows that make turns to the disk
    // on each call rather than to samples held in memory.
    EXPECT_EQ(book_.make("hit").samples, expected.samples) << c.what << ": the damaged file is not used";
    EXPECT_EQ(fs::file_size(file), size) << c.what << ": the file is made again";
    // The key is built from the text of the first sound, "hit", and of the empty instruments. A
    // separate cache object on the same folder reads the file back.
    EXPECT_TRUE(SoundDiskCache(folder_).load(soundRecipeHash(
                                                 nlohmann::json::parse(kBook)["sounds"][0].dump(), "{}")))
        << c.what << ": and checks out";
  }
}

TEST_F(SoundCacheTest, AChangedRecipeDoesNotUseTheOldFile) {
  book_.make("hit");
  std::string text = kBook;
  // The 9 is the length of the text "seed": 3 with its quotes, colon and space.
  text.replace(text.find("\"seed\": 3"), 9, "\"seed\": 4");
  std::ofstream(bookPath_) << text;
  SoundBook changed;
  ASSERT_TRUE(changed.load(bookPath_, nullptr, SoundDiskCache(folder_)));
  // book_ still holds the recipe with seed 3 from SetUp, although the file on disk now says 4.
  EXPECT_NE(changed.make("hit").samples, book_.make("hit").samples);
  // One file per recipe: the new sound is stored beside the old one instead of replacing it.
  EXPECT_EQ(filesIn(folder_), 2);
}

// A lazy clip whose maker counts how often it runs.
struct CountedClip {
  int made = 0;
  Pcm pcm;
  // The function captures this, so the CountedClip must stay in place and outlive any call of its
  // maker.
  std::function<Pcm()> maker() {
    return [this] {
      ++made;
      return pcm;
    };
  }
};

// A constant level rather than a wave: these tests depend on the length and on there being
// samples, not on how it sounds.
Pcm tone(double seconds) {
  Pcm p;
  p.samples.assign(static_cast<size_t>(seconds * p.sampleRate), 0.1f);
  return p;
}

TEST(LazyClips, ASilentSystemNeverMakesThemButKnowsTheirLength) {
  setLogEcho(false);
  AudioSystem silent("no such sound device");
  ASSERT_TRUE(silent.silent());
  CountedClip c{0, tone(0.5)};
  const AudioClip clip = silent.addLazyClip("c", 0.5, c.maker());
  ASSERT_TRUE(clip.valid());
  EXPECT_EQ(silent.findClip("c"), clip);
  EXPECT_DOUBLE_EQ(silent.clipSeconds(clip), 0.5);
  // With no device even a loop gets 0, no voice; a muted system with a device hands out a real
  // voice number.
  EXPECT_EQ(silent.play(clip, 1, 1, true), 0);
  // Raising the volume from zero is what makes waiting loops on a device, so this checks that
  // nothing was left waiting here.
  silent.setMasterVolume(0);
  silent.setMasterVolume(1);
  EXPECT_EQ(c.made, 0);
  EXPECT_FALSE(silent.clipMade(clip));
}

class LazyClipsOnDevice : public ::testing::Test {
protected:
  void SetUp() override {
    // Must come before the AudioSystem is built, as OpenAL picks its driver on opening. The last
    // argument 0 keeps a value that is already set.
    setenv("ALSOFT_DRIVERS", "null", 0);
    setLogEcho(false);
    takeLogLines();
    audio_ = std::make_unique<AudioSystem>();
    ASSERT_FALSE(audio_->silent()) << "the null sound device should open";
  }
  std::unique_ptr<AudioSystem> audio_;
};

TEST_F(LazyClipsOnDevice, MadeOnceAtTheFirstPlay) {
  // Five seconds, so the voice cannot run out before the checks on it.
  CountedClip c{0, tone(5)};
  const AudioClip clip = audio_->addLazyClip("c", 5, c.maker());
  EXPECT_EQ(c.made, 0) << "adding makes nothing";
  const int first = audio_->play(clip);
  EXPECT_GT(first, 0);
  EXPECT_TRUE(audio_->isPlaying(first));
  EXPECT_GT(audio_->play(clip), 0);
  EXPECT_EQ(c.made, 1);
  EXPECT_TRUE(audio_->clipMade(clip));
}

TEST_F(LazyClipsOnDevice, WhileMutedALoopWaitsUnmadeAndStartsWhenTheSoundComesBack) {
  CountedClip music{0, tone(5)};
  const AudioClip clip = audio_->addLazyClip("music", 5, music.maker());
  audio_->setMasterVolume(0);
  const int voice = audio_->play(clip, 0.7f, 1, true);
  ASSERT_GT(voice, 0);
  EXPECT_TRUE(audio_->isPlaying(voice)) << "the music counts as playing while muted";
  EXPECT_EQ(music.made, 0) << "nothing is made for a muted system";
  // Makes the waiting loop within this call: no update comes between it and the checks.
  audio_->setMasterVolume(1);
  EXPECT_EQ(music.made, 1);
  EXPECT_TRUE(audio_->isPlaying(voice)) << "the same voice now sounds";

  // Stopped while muted, it does not come back with the sound.
  CountedClip other{0, tone(5)};
  const AudioClip second = audio_->addLazyClip("other", 5, other.maker());
  audio_->setMasterVolume(0);
  const int stopped = audio_->play(second, 1, 1, true);
  audio_->stop(stopped);
  audio_->setMasterVolume(1);
  EXPECT_FALSE(audio_->isPlaying(stopped));
  EXPECT_EQ(other.made, 0);
}

TEST_F(LazyClipsOnDevice, AMutedOneShotPlaysForItsLengthUnmade) {
  CountedClip c{0, tone(0.05)};
  const AudioClip clip = audio_->addLazyClip("blip", 0.05, c.maker());
  audio_->setMasterVolume(0);
  const int voice = audio_->play(clip);
  ASSERT_GT(voice, 0);
  EXPECT_TRUE(audio_->isPlaying(voice));
  // More than twice the 50 ms of the clip, which leaves room for timer slack.
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  EXPECT_FALSE(audio_->isPlaying(voice)) << "it ends after its length";
  audio_->setMasterVolume(1);
  EXPECT_EQ(c.made, 0) << "a missed one-shot is not made afterwards";
}

TEST_F(LazyClipsOnDevice, AClipThatComesOutEmptyStaysSilent) {
  CountedClip c{0, Pcm{}};
  const AudioClip clip = audio_->addLazyClip("broken", 1, c.maker());
  EXPECT_EQ(audio_->play(clip), 0);
  EXPECT_EQ(audio_->play(clip), 0);
  // The empty result is remembered as made, so the second play does not run the maker again.
  EXPECT_EQ(c.made, 1) << "it is not made again on every play";
  bool said = false;
  for (const std::string& line : takeLogLines()) said = said || line.find("'broken' came out empty") != std::string::npos;
  EXPECT_TRUE(said) << "the log says why nothing sounds";
}

}  // namespace
}  // namespace rb
