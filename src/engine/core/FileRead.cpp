/*
 * Turns a path into the file's whole contents, or into a short reason that reads on after the
 * file's name. Type and size are asked of the file system before the file is opened, because
 * merely opening a pipe can block. The caller's string is assigned only on success, so a failed
 * read leaves it untouched.
 */
#include "engine/core/FileRead.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rb {
namespace fs = std::filesystem;

namespace {
bool refuse(std::string* why, const std::string& what) {
  if (why) *why = what;
  return false;
}
}  // namespace

bool isPlainAssetName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name[0] == '.') return false;
  for (const char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

bool readDataFile(const std::string& path, std::string& out, std::string* why) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  // Tested before ec, since a missing file can set ec too and would then get the vaguer message.
  if (st.type() == fs::file_type::not_found) return refuse(why, "no such file");
  if (ec) return refuse(why, "cannot be read: " + ec.message());
  if (st.type() == fs::file_type::directory) return refuse(why, "is a folder, not a file");
  if (st.type() != fs::file_type::regular) return refuse(why, "is not a regular file (a pipe, socket or device)");
  const uintmax_t size = fs::file_size(path, ec);
  if (ec) return refuse(why, "cannot be read: " + ec.message());
  if (size > kMaxDataFileBytes)
    return refuse(why, "is " + std::to_string(size >> 20) + " MB, more than the " +
                           std::to_string(kMaxDataFileBytes >> 20) + " MB a data file may hold");
  std::ifstream in(path, std::ios::binary);
  if (!in) return refuse(why, std::string("cannot be read: ") + std::strerror(errno));
  // An empty file inserts nothing, which marks text as failed but not in, so the result is success
  // with an empty string.
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return refuse(why, "cannot be read");
  out = std::move(text).str();
  return true;
}

}  // namespace rb
