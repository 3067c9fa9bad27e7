// Linked into every test executable: no test opens a real display or sound device unless it asks
// for one itself. Set before main, so it holds whether a test runs under CTest or by hand; a value
// already in the environment wins.
#include <cstdlib>

namespace {

struct HeadlessEnvironment {
  HeadlessEnvironment() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
  }
};

const HeadlessEnvironment kHeadless;

}  // namespace
