/*
 * Holds two program-wide flags, the last reported answer and whether there has been one, so that
 * offline can be told from not yet probed.
 */
#include "services/device/Connectivity.h"

namespace rb::connectivity {
namespace {

bool gOnline = false;
bool gKnown = false;

}  // namespace

bool online() { return gOnline; }
bool known() { return gKnown; }

void setOnline(bool isOnline) {
  gOnline = isOnline;
  gKnown = true;
}

void reset() {
  gOnline = false;
  gKnown = false;
}

}  // namespace rb::connectivity
