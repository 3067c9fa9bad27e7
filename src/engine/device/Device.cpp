/*
 * Answers questions about the machine from the settings first and otherwise from the environment,
 * uname or sysinfo, asking afresh on each call with nothing cached. A web address has to pass
 * isWebAddress before it reaches opener_, so a replacement opener sees the same filtered addresses
 * as the browser would. The static parsers touch no state and can be tried with plain strings.
 */
#include "engine/device/Device.h"

#include <SDL2/SDL.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/device/Settings.h"

namespace rb {
namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// The address as a log line can show it: control characters as '?', long ones cut.
std::string printable(std::string_view url) {
  std::string out(url.substr(0, 200));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return url.size() > 200 ? out + "..." : out;
}

bool openInBrowser(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  logLine("device: the browser did not open " + url + ": " + SDL_GetError());
  return false;
}

}  // namespace

Device::Device(const Settings* settings) : settings_(settings), opener_(openInBrowser) {}

std::string Device::languageOf(std::string_view locale) {
  const size_t end = locale.find_first_of("_.@-");
  // Without a separator end is npos and substr takes the whole text. "ru_RU.UTF-8" is cut at 2 to
  // "ru"; "C" stays one letter and fails the length test.
  const std::string_view code = locale.substr(0, end);
  if (code.size() < 2 || code.size() > 3) return "";
  std::string out;
  for (char c : code) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return "";
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string Device::pickLanguage(const char* language, const char* lcAll, const char* lcMessages,
                                 const char* lang) {
  if (language) {
    std::string_view list(language);
    while (!list.empty()) {
      // Each turn tries the text before the first colon: in "C:ru" the "C" gives no code, so "ru"
      // is returned.
      const size_t colon = list.find(':');
      if (std::string code = languageOf(list.substr(0, colon)); !code.empty()) return code;
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  for (const char* v : {lcAll, lcMessages, lang})
    if (v && *v)
      if (std::string code = languageOf(v); !code.empty()) return code;
  return "en";
}

bool Device::isWebAddress(std::string_view url) {
  if (url.size() > 4096) return false;
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  size_t rest = 0;
  if (startsWithNoCase(url, "http://"))
    rest = 7;
  else if (startsWithNoCase(url, "https://"))
    rest = 8;
  else
    return false;
  const std::string_view host = url.substr(rest, url.find_first_of("/?#", rest) - rest);
  return !host.empty() && host.front() != ':' && host.front() != '@';
}

std::string Device::language() const {
  if (settings_ && settings_->has("device.language")) {
    const std::string code = languageOf(settings_->getString("device.language"));
    // A setting that names no language, such as "C", falls through to the environment.
    if (!code.empty()) return code;
  }
  return pickLanguage(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                      std::getenv("LANG"));
}

std::string Device::osDescription() const {
  if (settings_ && settings_->has("device.os")) return settings_->getString("device.os");
  utsname u{};
  if (uname(&u) != 0) return "unknown";
  return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

int Device::memoryMB() const {
  if (settings_ && settings_->has("device.memoryMB")) return settings_->getInt("device.memoryMB");
  struct sysinfo info {};
  if (sysinfo(&info) != 0) return 0;
  const unsigned long long bytes = static_cast<unsigned long long>(info.totalram) * info.mem_unit;
  return static_cast<int>(bytes / (1024ull * 1024ull));
}

bool Device::openUrl(const std::string& url) const {
  if (!isWebAddress(url)) {
    logLine("device: not opening '" + printable(url) + "': only http and https addresses open");
    return false;
  }
  // Calling an empty std::function throws, so a cleared opener gives false instead.
  return opener_ && opener_(url);
}

}  // namespace rb
