// The synthesiser and the sound book: recipes place their parts where they say, a malformed
// recipe or book is refused with its path, and nothing is made of a bad file.
#include "engine/audio/SoundSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/SoundBook.h"

namespace rb {
namespace {

using Json = nlohmann::json;

// Hands recipes written as JSON text to SoundSynth::render, and whole books in a temporary file to
// SoundBook::load. This helper parses the text before the synthesiser sees it, so a recipe here
// must be valid JSON and can only be wrong in its content. Good recipes are judged by where
// samples are audible and how loud they are. Bad ones must give no samples and a message that
// begins with the place name passed in and contains the expected text. A null error pointer is
// allowed where the message does not matter.
Pcm render(const std::string& recipe, const std::string& instruments = "{}", std::string* error = nullptr) {
  return SoundSynth::render(Json::parse(recipe), Json::parse(instruments), "<test>", error);
}

// The first sample whose magnitude reaches a small level, or -1.
long firstSound(const Pcm& p, size_t from = 0) {
  // The search can begin at a later sample, which lets a test skip past one sounding to find the
  // next.
  for (size_t i = from; i < p.samples.size(); ++i)
    if (std::fabs(p.samples[i]) > 1e-4f) return static_cast<long>(i);
  return -1;
}

TEST(SoundSynth, PlacesPartsAtTheirTimesInSecondsOrBeats) {
  // A click at 0.25 s and 0.5 s; at tempo 120 a beat is 0.5 s, so step 1 from beat 0.5 is the same.
  const Pcm seconds = render(R"({"length": 1, "peak": 0.5, "parts": [
      {"tone": {"hz": 1000, "env": [0, 0.01, 0.005]}, "at": [0.25, 0.5], "length": 0.05}]})");
  // A beat is 0.5 s, so start 0.5 is 0.25 s, the step of 0.5 puts the second at 0.5 s, the length
  // of 0.1 is 0.05 s and the whole 2 beats are 1 s.
  const Pcm beats = render(R"({"length": 2, "tempo": 120, "peak": 0.5, "parts": [
      {"tone": {"hz": 1000, "env": [0, 0.01, 0.005]}, "start": 0.5, "step": 0.5, "count": 2, "length": 0.1}]})");
  for (const Pcm* p : {&seconds, &beats}) {
    ASSERT_EQ(p->samples.size(), 44100u);
    // A sine starts at zero, so the first audible sample is the one after the start.
    EXPECT_EQ(firstSound(*p), 11026) << "nothing before the first time";
    // The first sounding starts at 11025 and lasts 0.05 s, or 2205 samples, so the search begins
    // where it ends. The second starts at 22050 and is audible one sample later.
    EXPECT_EQ(firstSound(*p, 11025 + 2205), 22051) << "the second sounding starts on time";
    EXPECT_EQ(firstSound(*p, 22050 + 2205), -1) << "and ends after its length";
    EXPECT_NEAR(peakOf(*p), 0.5f, 1e-6f) << "normalised to the recipe's peak";
  }
  // Seconds and beats must land on the very same samples, not merely close ones.
  EXPECT_EQ(seconds.samples, beats.samples);
}

TEST(SoundSynth, NotesRestsChordsAndInstruments) {
  const std::string instruments = R"({"soft": {"amp": 0.5, "env": [0.001, 0, 0.01]}})";
  // A rest leaves its slot silent; a chord sounds louder than one of its notes.
  const Pcm p = render(R"({"length": 0.3, "peak": 1, "parts": [
      {"tone": {"like": "soft"}, "step": 0.1, "notes": [69, null, [69, 76]], "length": 0.1}]})",
                       instruments);
  // 0.3 s is 13230 samples, so each of the three slots of 0.1 s covers 4410, the bounds used
  // below.
  ASSERT_EQ(p.samples.size(), 13230u);
  float first = 0, rest = 0, chord = 0;
  for (size_t i = 0; i < 4410; ++i) first = std::max(first, std::fabs(p.samples[i]));
  for (size_t i = 4410; i < 8820; ++i) rest = std::max(rest, std::fabs(p.samples[i]));
  for (size_t i = 8820; i < p.samples.size(); ++i) chord = std::max(chord, std::fabs(p.samples[i]));
  // Exactly zero, so the release of the first note has to fit inside that note's length and not
  // run on into the rest.
  EXPECT_EQ(rest, 0.0f);
  // The whole clip is scaled by its loudest point, which lies in the chord, so a single note stays
  // well below 1.
  EXPECT_GT(first, 0.3f);
  // Scaling is by one factor for the whole clip and leaves the ratio between slots as it was, so
  // it can be compared after the normalising.
  EXPECT_GT(chord, first * 1.3f);
  // The instrument's fields are the base; the part's own win.
  const Pcm based = render(R"({"length": 0.1, "peak": 1, "parts": [{"tone": {"like": "soft", "hz": 440}, "at": 0, "length": 0.1}]})",
                           instruments);
  const Pcm spelled = render(R"({"length": 0.1, "peak": 1, "parts": [
      {"tone": {"amp": 0.5, "env": [0.001, 0, 0.01], "hz": 440}, "at": 0, "length": 0.1}]})");
  EXPECT_EQ(based.samples, spelled.samples);
}

TEST(SoundSynth, NoiseAndSweepAreSeededAndRepeatable) {
  const std::string noise = R"({"length": 0.2, "peak": 0.8, "parts": [
      {"noise": {"seed": 7, "smooth": 0.5}, "at": 0, "length": 0.1},
      {"sweep": {"low": 300, "high": 2000, "seed": 3}, "at": 0.1, "length": 0.1}]})";
  // Two renders in a row must agree, so the random state comes from the seeds in the recipe and
  // does not carry over from one render to the next.
  const Pcm a = render(noise), b = render(noise);
  ASSERT_FALSE(a.samples.empty());
  EXPECT_EQ(a.samples, b.samples);
  std::string other = noise;
  // Replaces the 9 characters of the noise seed and leaves the sweep as it is, so any difference
  // comes from the noise alone.
  other.replace(other.find("\"seed\": 7"), 9, "\"seed\": 8");
  EXPECT_NE(render(other).samples, a.samples);
  // Two clips of near silence could also be repeatable; this level shows there is real sound in
  // them.
  EXPECT_GT(rmsOf(a), 0.02f);
}

TEST(SoundSynth, MalformedRecipesAreRefusedWithTheirPath) {
  // Two instruments that refer to each other: following "like" would never end, so the limit on
  // depth has to stop it.
  const std::string instruments = R"({"loopA": {"like": "loopB"}, "loopB": {"like": "loopA"}})";
  struct Case {
    const char* recipe;
    const char* expected;  // part of the message
  };
  // Lengths are seconds unless a tempo is given: 61 is too long as it stands, and 100 beats at
  // tempo 60 are 100 s. The upper limit for hz, 22050, is half of the 44100 samples per second.
  const Case cases[] = {
      {R"([1, 2])", "expected a sound object"},
      {R"({"peak": 1, "parts": [{"tone": {"hz": 1}, "at": 0, "length": 1}]})", "expected \"length\""},
      {R"({"length": 1, "parts": [{"tone": {"hz": 1}, "at": 0, "length": 1}]})", "expected \"peak\""},
      {R"({"length": 1, "peak": 2, "parts": [{"tone": {"hz": 1}, "at": 0, "length": 1}]})", "/peak: expected a number in [0.001, 1]"},
      {R"({"length": 61, "peak": 1, "parts": [{"tone": {"hz": 1}, "at": 0, "length": 1}]})", "longer than 60 seconds"},
      {R"({"length": 100, "tempo": 60, "peak": 1, "parts": [{"tone": {"hz": 1}, "at": 0, "length": 1}]})", "longer than 60 seconds"},
      {R"({"length": 1, "peak": 1, "parts": []})", "/parts: expected a list of parts"},
      {R"({"length": 1, "peak": 1, "volume": 3, "parts": [{"tone": {"hz": 1}, "at": 0, "length": 1}]})", "/volume: unknown key"},
      {R"({"length": 1, "peak": 1, "parts": [{"at": 0, "length": 1}]})", "/parts/0: expected exactly one of"},
      {R"({"length": 1, "peak": 1, "parts": [{"tone": {"hz": 1}, "noise": {}, "at": 0, "length": 1}]})", "expected exactly one of"},
      {R"({"length": 1, "peak": 1, "parts": [{"tone": {"hz": 1}, "length": 1}]})", "/parts/0: expected \"at\" or \"step\""},
      {R"({"length": 1, "peak": 1, "parts": [{"tone": {"hz": 1}, "at": 0}]})", "/parts/0: expected \"length\""},
      {R"({"length": 1, "peak": 1, "parts": [{"tone": {"hz": 1}, "at": -1, "length": 1}]})", "/parts/0/at: expected a time >= 0"},
      {R"({"length": 1, "peak": 1, "parts": [{"tone": {"hz": 1}, "at": 0, "step": 1, "length": 1}]})", "give \"at\" or \"step\", not both"},
      {R"({"length": 1, "peak": 1, "parts": [{"tone": {"hz": 1}, "step": 1, "length": 1}]})", "needs \"count\" or \"notes\""},
      {R"({"length": 1, "peak": 1, "parts": [{"tone": {}, "at": [0, 1], "notes": [60], "length": 1}]})", "one note per time"},
      {R"({"length": 1, "peak": 1, "parts": [{"tone": {}, "at": 0, "length": 1}]})", "a tone needs \"hz\" or \"note\""},
      {R"({"length": 1, "peak": 1, "parts": [{"tone": {"hz": 30000}, "at": 0, "length": 1}]})", "/parts/0/tone/hz: expected a number in [1, 22050]"},
      {R"({"length": 1, "peak": 1, "parts": [{"tone": {"hz": 1, "note": 60}, "at": 0, "length": 1}]})", "give hz or note, not both"},
      {R"({"length": 1, "peak": 1, "parts": [{"tone": {"hz": 1, "wave": "saw"}, "at": 0, "length": 1}]})", "/parts/0/tone/wave: unknown key"},
      {R"({"length": 1, "peak": 1, "parts": [{"tone": {"hz": 1, "env": [1, 2]}, "at": 0, "length": 1}]})", "/parts/0/tone/env: expected [attack, decay, release]"},
      {R"({"length": 1, "peak": 1, "parts": [{"tone": {"hz": 1, "partials": [[0, 1, 0]]}, "at": 0, "length": 1}]})", "/parts/0/tone/partials/0"},
      {R"({"length": 1, "peak": 1, "parts": [{"tone": {}, "step": 1, "notes": ["C4"], "length": 1}]})", "/parts/0/notes: expected note numbers"},
      {R"({"length": 1, "peak": 1, "parts": [{"noise": {}, "step": 1, "notes": [1], "length": 1}]})", "only tone parts take notes"},
      {R"({"length": 1, "peak": 1, "parts": [{"noise": {"highPass": 1}, "at": 0, "length": 1}]})", "/parts/0/noise/highPass: expected true or false"},
      {R"({"length": 1, "peak": 1, "parts": [{"tone": {"like": "organ", "hz": 1}, "at": 0, "length": 1}]})", "/parts/0/tone/like: expected the name of an instrument"},
      {R"({"length": 1, "peak": 1, "parts": [{"tone": {"like": "loopA", "hz": 1}, "at": 0, "length": 1}]})", "more than four deep"},
  };
  for (const Case& c : cases) {
    std::string error;
    const Pcm p = render(c.recipe, instruments, &error);
    EXPECT_TRUE(p.samples.empty()) << c.recipe;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.recipe << "\n  got: " << error;
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(error.rfind("<test>", 0), 0u) << "the message starts with the recipe's place: " << error;
  }
}

class SoundBookFile : public ::testing::Test {
protected:
  // Replaces the file and returns its path, so the call can stand inside load. The stream is a
  // temporary and closes before the path is returned, which puts the text on disk in time.
  std::string write(const std::string& text) {
    std::ofstream(path_) << text;
    return path_;
  }
  void TearDown() override { std::filesystem::remove(path_); }
  std::string path_ = ::testing::TempDir() + "sound_book_test.json";
};

TEST_F(SoundBookFile, LoadsNamesInFileOrderWithLoops) {
  SoundBook book;
  std::string error;
  ASSERT_TRUE(book.load(write(R"({"instruments": {"t": {"hz": 500}}, "sounds": [
      {"name": "zap", "length": 0.1, "peak": 0.5, "parts": [{"tone": {"like": "t"}, "at": 0, "length": 0.1}]},
      {"name": "drone", "loop": true, "length": 1, "peak": 0.3, "parts": [{"tone": {"like": "t"}, "at": 0, "length": 1}]}]})"),
                        &error))
      << error;
  // "zap" comes before "drone", so a book that sorted its names would fail here.
  EXPECT_EQ(book.names(), (std::vector<std::string>{"zap", "drone"}));
  EXPECT_TRUE(book.isLoop("drone"));
  // "zap" has no loop key, which counts as false.
  EXPECT_FALSE(book.isLoop("zap"));
  EXPECT_NEAR(book.make("drone").seconds(), 1.0, 1e-9);
  // An unknown name gives an empty sound rather than an error.
  EXPECT_TRUE(book.make("missing").samples.empty());
}

TEST_F(SoundBookFile, BadBooksLeaveItEmptyAndSayWhere) {
  // A valid sound to put in front of a faulty one, so the message has to name index 1, and to fill
  // the book before each failing load.
  const std::string good = R"({"name": "a", "length": 0.1, "peak": 0.5, "parts": [{"tone": {"hz": 500}, "at": 0, "length": 0.1}]})";
  struct Case {
    std::string text;
    const char* expected;
  };
  // Where a text has two things wrong, the expected message fixes the order of the checks: the
  // sound with loop "yes" also has an empty list of parts, and the loop is reported.
  const Case cases[] = {
      {"{not json", "not a JSON object"},
      {R"({"sounds": {}})", "/sounds: expected a list of sounds"},
      {R"({"sounds": [], "music": 1})", "/music: unknown key"},
      {R"({"instruments": [], "sounds": []})", "/instruments: expected an object"},
      {R"({"sounds": [)" + good + R"(, {"length": 1}]})", "/sounds/1: expected a sound with a \"name\""},
      {R"({"sounds": [)" + good + "," + good + "]}", "/sounds/1: a second sound named \"a\""},
      {R"({"sounds": [{"name": "b", "loop": "yes", "length": 1, "peak": 1, "parts": []}]})", "/sounds/0/loop: expected true or false"},
      {R"({"sounds": [)" + good + R"(, {"name": "b", "length": 1, "peak": 1, "parts": [{"tone": {"hz": 0}, "at": 0, "length": 1}]}]})",
       "/sounds/1/parts/0/tone/hz"},
  };
  for (const Case& c : cases) {
    SoundBook book;
    // The book starts out filled, so the empty names after the failure show that load cleared it.
    ASSERT_TRUE(book.load(write(R"({"sounds": [)" + good + "]}"), nullptr));
    std::string error;
    EXPECT_FALSE(book.load(write(c.text), &error)) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << "\n  got: " << error;
    EXPECT_EQ(error.rfind(path_, 0), 0u) << "names the file: " << error;
    EXPECT_TRUE(book.names().empty()) << "a failed load keeps nothing of the old book";
    // Several of the bad texts hold a valid "a" before the fault. It must not remain either: a
    // book loads whole or not at all.
    EXPECT_TRUE(book.make("a").samples.empty());
  }
  SoundBook none;
  std::string error;
  // No file was written under this name, so the failure comes from reading and not from the
  // content.
  EXPECT_FALSE(none.load(path_ + ".absent", &error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

}  // namespace
}  // namespace rb
