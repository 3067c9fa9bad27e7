/*
 * Creates the single Platform on first call and shares it afterwards.
 */
#include "engine/platform/Platform.h"

namespace rb {

Platform& platform() {
  static Platform p;
  return p;
}

}  // namespace rb
