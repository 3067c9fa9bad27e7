/*
 * Checks writeWav and readWav against real files in a temporary folder that lives for one test.
 * One test writes a clip, inspects the raw bytes and reads it back; others feed the reader files
 * assembled byte by byte in wavBytes, so that the reader is not judged only by what the writer
 * makes. Refused files must give a reason that names the file and must leave the caller's Pcm as
 * it was.
 */
#include "engine/audio/WavFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace rb {
namespace {

namespace fs = std::filesystem;

class WavFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder.
    dir_ = fs::temp_directory_path() / ("rb_wav_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void writeBytes(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // test reads them.
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  fs::path dir_;
};

void putU32(std::string& b, uint32_t v) {
  // Low byte first, as WAV requires: 8000 is 0x1F40 and becomes 40 1F 00 00.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void putU16(std::string& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xff));
  b.push_back(static_cast<char>(v >> 8));
}

// A WAV file made by hand, with a chunk before "fmt " that readers must skip.
std::string wavBytes(uint16_t channels, uint16_t bits, const std::vector<int16_t>& data,
                     uint16_t format = 1) {
  // channels, bits and format only change the header; the data is written as 16-bit values
  // whatever they say.
  std::string fmt;
  putU16(fmt, format);
  putU16(fmt, channels);
  putU32(fmt, 8000);
  // Bytes per second, then bytes per frame: 16-bit stereo gives 32000 and 4.
  putU32(fmt, 8000u * channels * bits / 8);
  putU16(fmt, static_cast<uint16_t>(channels * bits / 8));
  putU16(fmt, bits);
  std::string body = "WAVE";
  body += "LIST";
  // The size leaves out the pad byte, so a reader must round 3 up to 4 to land on "fmt ".
  putU32(body, 3);
  body += "abc";
  body.push_back('\0');  // pad byte of the odd-sized chunk
  body += "fmt ";
  putU32(body, static_cast<uint32_t>(fmt.size()));
  body += fmt;
  body += "data";
  putU32(body, static_cast<uint32_t>(data.size() * 2));
  for (int16_t s : data) putU16(body, static_cast<uint16_t>(s));
  std::string out = "RIFF";
  // The RIFF size counts from "WAVE" on, without the 8 bytes before it.
  putU32(out, static_cast<uint32_t>(body.size()));
  return out + body;
}

TEST_F(WavFileTest, WrittenClipReadsBackAs16BitMono) {
  Pcm pcm;
  pcm.sampleRate = 22050;
  // 1.7 and -3.0 lie outside the sample range and must come back as 1 and -1, not wrapped around.
  pcm.samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.7f, -3.0f, 0.25f};
  ASSERT_TRUE(writeWav(path("a.wav"), pcm));

  std::ifstream in(path("a.wav"), std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 12 bytes of RIFF header, 24 of "fmt " and 8 of data header make 44; the 8 samples add 16.
  ASSERT_EQ(bytes.size(), 44u + 2 * pcm.samples.size());
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(36, 4), "data");

  Pcm back;
  std::string error;
  ASSERT_TRUE(readWav(path("a.wav"), back, &error)) << error;
  EXPECT_EQ(back.sampleRate, 22050);
  const std::vector<float> expect = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.0f, -1.0f, 0.25f};
  ASSERT_EQ(back.samples.size(), expect.size());
  for (size_t i = 0; i < expect.size(); ++i)
    EXPECT_NEAR(back.samples[i], expect[i], 1.0 / 32767) << i;
}

TEST_F(WavFileTest, StereoIsAveragedToMono) {
  // Three left/right pairs: opposite values cancel to 0, equal ones keep their level, and the
  // lowest 16-bit value must give -1 without passing it.
  writeBytes("s.wav", wavBytes(2, 16, {32767, -32767, 16384, 16384, -32768, -32768}));
  Pcm back;
  std::string error;
  ASSERT_TRUE(readWav(path("s.wav"), back, &error)) << error;
  EXPECT_EQ(back.sampleRate, 8000);
  ASSERT_EQ(back.samples.size(), 3u);
  EXPECT_NEAR(back.samples[0], 0.0f, 1e-6);
  EXPECT_NEAR(back.samples[1], 0.5f, 1e-4);
  EXPECT_FLOAT_EQ(back.samples[2], -1.0f);
}

TEST_F(WavFileTest, DamagedOrUnsupportedFilesAreRefusedWithAReason) {
  std::string truncated = wavBytes(1, 16, {1, 2, 3, 4});
  // The data chunk still claims 8 bytes, but only 5 are left.
  truncated.resize(truncated.size() - 3);
  struct Case {
    const char* label;
    std::string bytes;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"empty", "", "not a RIFF WAVE"},
      {"text", "hello, this is not a sound file", "not a RIFF WAVE"},
      {"8-bit", wavBytes(1, 8, {1, 2}), "16-bit"},
      {"float", wavBytes(1, 16, {1, 2}, 3), "integer PCM"},
      {"6 channels", wavBytes(6, 16, {1, 2, 3, 4, 5, 6}), "mono or stereo"},
      {"cut short", truncated, "past the end"},
      {"no data", wavBytes(1, 16, {}).substr(0, 12 + 12 + 24), "no data"},
  };
  for (const Case& c : cases) {
    writeBytes("bad.wav", c.bytes);
    Pcm out;
    // A marker value, to show that a failed read does not clear or partly fill the output.
    out.samples = {0.125f};
    std::string error;
    EXPECT_FALSE(readWav(path("bad.wav"), out, &error)) << c.label;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.label << ": " << error;
    EXPECT_NE(error.find("bad.wav"), std::string::npos) << c.label;
    EXPECT_EQ(out.samples, std::vector<float>{0.125f}) << c.label << " changed the output";
  }
}

TEST_F(WavFileTest, UnwritableOrMissingPathsFail) {
  std::string error;
  EXPECT_FALSE(writeWav(path("no/such/folder/a.wav"), Pcm{22050, {0.1f}}, &error));
  EXPECT_NE(error.find("a.wav"), std::string::npos);
  Pcm out;
  EXPECT_FALSE(readWav(path("missing.wav"), out, &error));
  EXPECT_NE(error.find("missing.wav: no such file"), std::string::npos) << error;
}

}  // namespace
}  // namespace rb
