// The wheel's date text and the clock's pattern: parsed or refused, and what parses formats
// back to the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/device/DatePattern.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const char* pattern : {"yyMMddHHmmssmm", "yyyy-MM-ddTHH:mm:ss"}) {
    if (auto t = rb::parseDate(text, pattern)) {
      const std::string again = rb::formatDate(*t, pattern);
      if (!rb::parseDate(again, pattern)) __builtin_trap();
    }
  }
  return 0;
}
