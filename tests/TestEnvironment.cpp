// Linked into every test executable: no test opens a real display or sound device unless it asks
// for one itself (a driver already chosen in the environment wins), and nothing a test saves by
// default (profile, analytics events, cached sprite rasters) lands in the user's own folders. Set before main, so it
// holds whether a test runs under CTest or by hand.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct HeadlessEnvironment {
  std::string data = "/tmp/ragblade-test-data-" + std::to_string(::getpid());
  pid_t owner = ::getpid();

  HeadlessEnvironment() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_CACHE_HOME", (data + "/cache").c_str(), 1);
  }
  // Forked children that exit normally must not take the folder from under their parent.
  ~HeadlessEnvironment() {
    std::error_code ignored;
    if (::getpid() == owner) std::filesystem::remove_all(data, ignored);
  }
};

const HeadlessEnvironment kHeadless;

}  // namespace
