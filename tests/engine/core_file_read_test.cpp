// Data files come back byte for byte, whatever their size and content; one past the limit is
// refused with its size before it is read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/FileRead.h"

namespace rb {
namespace {

namespace fs = std::filesystem;

std::string allBytes(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
  return s;
}

TEST(DataFiles, ReadBackByteForByte) {
  const struct {
    const char* name;
    std::string content;
  } cases[] = {
      {"empty", ""},
      {"a line", "{\"objects\": []}\n"},
      {"every byte value, NULs too", allBytes(256)},
      {"many times the read chunk", allBytes(100003)},
  };
  const fs::path file = fs::temp_directory_path() / ("rb_file_read_" + std::to_string(::getpid()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(file, std::ios::binary) << c.content;
    std::string out = "left over";
    std::string why;
    ASSERT_TRUE(readDataFile(file.string(), out, &why)) << why;
    EXPECT_EQ(out.size(), c.content.size());
    EXPECT_TRUE(out == c.content);
  }
  fs::remove(file);
}

TEST(DataFiles, OnePastTheLimitIsRefusedWithItsSize) {
  const fs::path file = fs::temp_directory_path() / ("rb_file_big_" + std::to_string(::getpid()));
  { std::ofstream(file) << ""; }
  fs::resize_file(file, kMaxDataFileBytes + 1);  // sparse: nothing is written
  std::string out;
  std::string why;
  EXPECT_FALSE(readDataFile(file.string(), out, &why));
  EXPECT_EQ(why, "is 64 MB, more than the 64 MB a data file may hold");
  fs::remove(file);
}

}  // namespace
}  // namespace rb
