/*
 * Checks asset names and loads whole files into memory. A read passes from the file's status and
 * size to one bulk read, then a loop for late growth. Failures leave through refuse(), and out is
 * assigned only at the end, so a failed read keeps the caller's old text.
 */
#include "engine/core/FileRead.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace rb {
namespace fs = std::filesystem;

namespace {
bool refuse(std::string* why, const std::string& what) {
  if (why) *why = what;
  return false;
}
}  // namespace

bool isPlainAssetName(const std::string& name) {
  // Refusing a leading '.' also rules out "..", which has no separator to catch.
  if (name.empty() || name.size() > 200 || name[0] == '.') return false;
  for (const char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

bool readDataFile(const std::string& path, std::string& out, std::string* why) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  // Tested before ec, which may be set for a missing file too.
  if (st.type() == fs::file_type::not_found) return refuse(why, "no such file");
  if (ec) return refuse(why, "cannot be read: " + ec.message());
  if (st.type() == fs::file_type::directory) return refuse(why, "is a folder, not a file");
  if (st.type() != fs::file_type::regular) return refuse(why, "is not a regular file (a pipe, socket or device)");
  const uintmax_t size = fs::file_size(path, ec);
  if (ec) return refuse(why, "cannot be read: " + ec.message());
  const auto tooLarge = [why](uintmax_t bytes) {
    return refuse(why, "is " + std::to_string(bytes >> 20) + " MB, more than the " +
                           std::to_string(kMaxDataFileBytes >> 20) + " MB a data file may hold");
  };
  if (size > kMaxDataFileBytes) return tooLarge(size);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return refuse(why, std::string("cannot be read: ") + std::strerror(errno));
  // Read straight into the text at the size just found (a stream copy was most of the cost),
  // then whatever the file grew by since.
  std::string text(static_cast<size_t>(size), '\0');
  // Cuts the text to the bytes that came, fewer if the file shrank.
  text.resize(std::fread(text.data(), 1, text.size(), f));
  char more[4096];
  // Growth can pass the limit by at most one 4096-byte block before the loop ends.
  for (size_t n; text.size() <= kMaxDataFileBytes && (n = std::fread(more, 1, sizeof more, f)) > 0;) text.append(more, n);
  // Asked before fclose, after which f is no longer valid.
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return refuse(why, "cannot be read");
  if (text.size() > kMaxDataFileBytes) return tooLarge(text.size());
  out = std::move(text);
  return true;
}

}  // namespace rb
