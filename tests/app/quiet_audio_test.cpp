// Without a sound device the game says so in one line of its own; the sound library's probing
// stays out of the terminal unless someone asks for it with ALSOFT_LOGLEVEL.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Output {
  std::string err;
  int status = -1;
};

// The ALSA back end with a card that exists nowhere: no device on any machine. The device opens
// at the first use of sound (here the driver's "audio" question), not at start.
Output startWithoutSound(const std::string& extraEnv) {
  const std::string cmd = "printf '{\"cmd\":\"audio\"}\\n{\"cmd\":\"quit\"}\\n' | env ALSOFT_DRIVERS=alsa ALSA_CARD=ragblade-no-such-card " +
                          extraEnv + " " + RAGBLADE_BINARY + " --drive --scene Sample 2>&1 >/dev/null";
  Output o;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return o;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) o.err.append(buf, n);
  const int st = pclose(p);
  o.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return o;
}

TEST(QuietAudio, NoSoundDeviceIsOneClearLine) {
  const Output quiet = startWithoutSound("");
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "audio: no sound device; the game runs silently\n");

  const Output loud = startWithoutSound("ALSOFT_LOGLEVEL=1");
  EXPECT_EQ(loud.status, 0);
  EXPECT_NE(loud.err.find("audio: no sound device; the game runs silently\n"), std::string::npos);
  EXPECT_GT(loud.err.size(), quiet.err.size()) << "asked for, the library's own messages come through";
}

}  // namespace
