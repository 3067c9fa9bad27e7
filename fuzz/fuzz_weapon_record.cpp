// Weapon item records as the profile holds them: parsed or refused with a reason.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fight/FightWeaponRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string why;
  if (!rb::fight::parseWeaponRecord(text, &why) && why.empty()) __builtin_trap();  // a refusal says why
  return 0;
}
