#pragma once
// What the game asks of the player's device: language, system, memory, and opening web
// pages in the browser. Settings may stand in for the device ("device.language",
// "device.os", "device.memoryMB"), so tests and the automation driver can pose as any device.
#include <functional>
#include <string>
#include <string_view>

namespace rb {

class Settings;

class Device {
public:
  using UrlOpener = std::function<bool(const std::string& url)>;

  // settings may be null; it must outlive the Device.
  explicit Device(const Settings* settings = nullptr);

  // A lower-case language code such as "en" or "ru"; "en" when the system names none.
  std::string language() const;
  // For example "Linux 6.1.0-18-amd64 x86_64".
  std::string osDescription() const;
  // Total system memory in MB; 0 when unknown.
  int memoryMB() const;

  // Opens an http or https address in the user's browser (SDL_OpenURL, no shell). Anything
  // else is refused with a log line. Returns whether the browser was asked.
  bool openUrl(const std::string& url) const;
  // Replaces the browser, for example to record addresses in automated runs.
  void setUrlOpener(UrlOpener opener) { opener_ = std::move(opener); }

  // "ru_RU.UTF-8" -> "ru", "pt-BR" -> "pt", "C" or "POSIX" or junk -> "".
  static std::string languageOf(std::string_view locale);
  // The first variable that names a language, in the order gettext reads them: LANGUAGE
  // (a list, "uk:ru"), LC_ALL, LC_MESSAGES, LANG. Null or empty values are skipped; "en"
  // when none names one.
  static std::string pickLanguage(const char* language, const char* lcAll, const char* lcMessages,
                                  const char* lang);
  // http:// or https:// with a host, and no spaces or control characters.
  static bool isWebAddress(std::string_view url);

private:
  const Settings* settings_;
  UrlOpener opener_;
};

}  // namespace rb
