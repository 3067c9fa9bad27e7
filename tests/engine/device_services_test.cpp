/*
 * Checks what Device tells the game about language, system and memory, and which web addresses it
 * passes on. The surroundings are replaced where they would vary: the language variables come in
 * as arguments, settings stand in for system values, and a recording function takes the browser's
 * place. Settings are looked up at each call, so a value set after the Device was built takes
 * effect.
 */
#include "engine/device/Device.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/device/Settings.h"

namespace rb {
namespace {

TEST(DeviceLanguage, PicksTheFirstVariableThatNamesALanguage) {
  struct Case {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expect;
  };
  // The columns are tried from left to right, and null, empty, "C" and "POSIX" name no language,
  // so the search moves on: "C" in the first with "ja_JP.UTF-8" in the last gives "ja". The first
  // column may be a list split by colons, whose first non-empty entry counts. The code ends at the
  // region, encoding or variant and is put in lower case. If nothing fits, the answer is "en".
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "ru_RU.UTF-8", "ru"},
      {nullptr, nullptr, nullptr, "en_US.UTF-8", "en"},
      {nullptr, nullptr, nullptr, "de", "de"},
      {nullptr, nullptr, nullptr, "pt-BR", "pt"},
      {nullptr, nullptr, nullptr, "sr_RS@latin", "sr"},
      {nullptr, nullptr, nullptr, "FR_fr", "fr"},
      {nullptr, nullptr, nullptr, "fil_PH.UTF-8", "fil"},
      {nullptr, nullptr, nullptr, nullptr, "en"},
      {"", "", "", "", "en"},
      {nullptr, nullptr, nullptr, "C", "en"},
      {nullptr, nullptr, nullptr, "C.UTF-8", "en"},
      {nullptr, nullptr, nullptr, "POSIX", "en"},
      {nullptr, nullptr, nullptr, "12_34", "en"},
      {"uk:ru", "de_DE.UTF-8", "fr_FR", "es_ES", "uk"},
      {":ru_RU:en", nullptr, nullptr, "es_ES", "ru"},
      {"", "de_DE.UTF-8", "fr_FR", "es_ES", "de"},
      {nullptr, nullptr, "fr_FR", "es_ES", "fr"},
      {nullptr, "C", "fr_FR", "es_ES", "fr"},
      {"C", nullptr, nullptr, "ja_JP.UTF-8", "ja"},
  };
  for (const Case& c : cases) {
    // Streaming a null const char* is undefined, so unset variables are printed as "-".
    EXPECT_EQ(Device::pickLanguage(c.language, c.lcAll, c.lcMessages, c.lang), c.expect)
        << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
        << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

TEST(DeviceLanguage, SettingStandsInForTheSystem) {
  Settings s;
  Device device(&s);
  s.set("device.language", "ru_RU");
  EXPECT_EQ(device.language(), "ru");
  s.set("device.language", "??");  // not a language: the system decides
  // The machine's own language is unknown here, so the answer is compared with that of a Device
  // without settings.
  EXPECT_EQ(device.language(), Device(nullptr).language());
}

TEST(DeviceWeb, OnlyHttpAndHttpsAddressesReachTheBrowser) {
  setLogEcho(false);
  std::vector<std::string> opened;
  Device device;
  // Records the address and reports success, so no browser opens during the test.
  device.setUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  const char* good[] = {"https://ragblade.example.org/privacy", "http://example.org",
                        "HTTPS://Example.org/a?b=c#d", "http://127.0.0.1:8080/x"};
  for (const char* url : good) {
    takeLogLines();
    EXPECT_TRUE(device.openUrl(url)) << url;
    EXPECT_TRUE(takeLogLines().empty()) << url;
  }
  // Addresses arrive in order and letter for letter. The scheme is accepted in capitals but not
  // rewritten.
  EXPECT_EQ(opened, std::vector<std::string>(std::begin(good), std::end(good)));

  opened.clear();
  for (const char* url : {"", "example.org", "file:///etc/passwd", "javascript:alert(1)",
                          "ftp://example.org/", "https://", "http:///path", "https://:80/",
                          "https://example.org/a b", "https://example.org/\n--x",
                          "https://example.org/; rm -rf ~", "mailto:a@example.org"}) {
    takeLogLines();
    EXPECT_FALSE(device.openUrl(url)) << url;
    EXPECT_EQ(takeLogLines().size(), 1u) << url;
  }
  EXPECT_TRUE(opened.empty());
}

TEST(DeviceSystem, SettingsStandInForOsAndMemory) {
  Settings s;
  Device device(&s);
  const std::string os = device.osDescription();
  // Searching backwards from position 0 can only match at the very start, so this asks whether the
  // text begins with "Linux ".
  EXPECT_EQ(os.rfind("Linux ", 0), 0u) << os;

  std::ifstream meminfo("/proc/meminfo");
  std::string label;
  long kb = 0;
  // The first line holds the label, then the total in kB. Dividing by 1024 gives MB, so 8388608 kB
  // is 8192 MB, and the tolerance of 2 leaves room for rounding.
  meminfo >> label >> kb;
  ASSERT_EQ(label, "MemTotal:");
  EXPECT_NEAR(device.memoryMB(), kb / 1024.0, 2.0);

  // Set after the real values were read from the same Device, so an answer remembered from the
  // first call would fail here.
  s.set("device.os", "Android 14");
  s.set("device.memoryMB", 1024);
  EXPECT_EQ(device.osDescription(), "Android 14");
  EXPECT_EQ(device.memoryMB(), 1024);
}

}  // namespace
}  // namespace rb
