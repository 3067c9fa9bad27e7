/*
 * Turns a clip into the bytes of a WAV file and back, building or checking the whole file in
 * memory. Small helpers move numbers to and from little-endian bytes, so the result does not
 * depend on the byte order of the machine. Reading walks the chunks in file order and needs the
 * format chunk ahead of the samples, because the format decides how the samples are cut into
 * frames.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include "engine/core/FileRead.h"

namespace rb {
namespace {

// Low byte first, as RIFF stores numbers: 36 becomes the bytes 24 00 00 00 in hex.
void putU32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void putU16(std::string& b, uint16_t v) {
  b.push_back(static_cast<char>(v & 0xff));
  b.push_back(static_cast<char>(v >> 8));
}
// Builds the number from its highest byte down. The unsigned char cast keeps bytes from 0x80 up
// from turning negative. The caller makes sure that four bytes exist at `at`.
uint32_t getU32(std::string_view b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}
uint16_t getU16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               (static_cast<unsigned char>(b[at + 1]) << 8));
}

// Returns false so that a caller can report and leave in one statement; error may be null.
bool fail(std::string* error, const std::string& path, const char* why) {
  if (error) *error = path + ": " + why;
  return false;
}

struct Format {
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t bits = 0;
  bool found = false;
};

}  // namespace

bool writeWav(const std::string& path, const Pcm& pcm, std::string* error) {
  const std::vector<int16_t> data = toPcm16(pcm);
  const uint32_t dataBytes = static_cast<uint32_t>(data.size() * 2);
  const uint32_t rate = static_cast<uint32_t>(pcm.sampleRate);
  std::string b;
  b.reserve(44 + dataBytes);
  b += "RIFF";
  // The RIFF size leaves out its own eight leading bytes: a 44-byte header less 8 is 36, plus the
  // samples.
  putU32(b, 36 + dataBytes);
  b += "WAVEfmt ";
  putU32(b, 16);
  putU16(b, 1);  // integer PCM
  putU16(b, 1);  // mono
  putU32(b, rate);
  // Bytes per second, then bytes per frame and bits per sample: 44100 Hz mono gives 88200, 2 and
  // 16.
  putU32(b, rate * 2);
  putU16(b, 2);
  putU16(b, 16);
  b += "data";
  putU32(b, dataBytes);
  for (int16_t s : data) putU16(b, static_cast<uint16_t>(s));

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return fail(error, path, "cannot open for writing");
  out.write(b.data(), static_cast<std::streamsize>(b.size()));
  // Closing flushes what is still buffered, so a late write error shows in the check below.
  out.close();
  if (!out) return fail(error, path, "write failed");
  return true;
}

bool readWav(const std::string& path, Pcm& out, std::string* error) {
  std::string bytes;
  std::string why;
  if (!readDataFile(path, bytes, &why)) return fail(error, path, why.c_str());
  const std::string_view b(bytes);
  if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
    return fail(error, path, "not a RIFF WAVE file");

  Format fmt;
  size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string_view id = b.substr(at, 4);
    const uint32_t size = getU32(b, at + 4);
    const size_t body = at + 8;
    // Compared by subtraction, which cannot wrap: the loop condition guarantees that body is at
    // most b.size().
    if (size > b.size() - body) return fail(error, path, "chunk runs past the end of the file");
    if (id == "fmt ") {
      // The fields read below end at byte 16 of the chunk; a longer format chunk is accepted and
      // its rest skipped.
      if (size < 16) return fail(error, path, "format chunk too short");
      if (getU16(b, body) != 1) return fail(error, path, "not integer PCM");
      fmt.channels = getU16(b, body + 2);
      fmt.rate = getU32(b, body + 4);
      fmt.bits = getU16(b, body + 14);
      fmt.found = true;
    } else if (id == "data") {
      if (!fmt.found) return fail(error, path, "data before format");
      if (fmt.bits != 16) return fail(error, path, "only 16-bit samples are read");
      if (fmt.channels != 1 && fmt.channels != 2) return fail(error, path, "only mono or stereo");
      if (fmt.rate == 0 || fmt.rate > 384000) return fail(error, path, "bad sample rate");
      // A partial frame at the end is dropped: 10 bytes of stereo give 2 frames. An empty chunk
      // gives an empty clip and still succeeds.
      const size_t frames = size / (2u * fmt.channels);
      Pcm pcm;
      pcm.sampleRate = static_cast<int>(fmt.rate);
      pcm.samples.resize(frames);
      for (size_t f = 0; f < frames; ++f) {
        float sum = 0;
        // -32768 / 32767 lies just below -1, hence the clamp. Stereo values of 1.0 and 0.0 average
        // to 0.5.
        for (int c = 0; c < fmt.channels; ++c)
          sum += std::max(-1.0f, static_cast<int16_t>(getU16(b, body + (f * fmt.channels + c) * 2)) /
                                     32767.0f);
        pcm.samples[f] = sum / fmt.channels;
      }
      out = std::move(pcm);
      return true;
    }
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  return fail(error, path, "no data chunk");
}

}  // namespace rb
