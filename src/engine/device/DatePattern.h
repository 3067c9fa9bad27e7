#pragma once
// Dates as text by pattern letters: yyyy, yy, MM, dd, HH, mm, ss. Every other character is
// literal. A field may appear more than once ("yyMMddHHmmssmm" writes the minutes twice);
// when parsing, the copies must agree. Letters of a field in a run of the wrong length
// ("y", "MMM") make the pattern invalid.
#include <optional>
#include <string>
#include <string_view>

#include "engine/device/DateTime.h"

namespace rb {

bool isValidDatePattern(std::string_view pattern);
// "" for an invalid pattern. yy writes the year modulo 100.
std::string formatDate(const DateTime& t, std::string_view pattern);
// The date the text shows, or nothing on an invalid pattern, wrong length, a non-digit in
// a field, a literal that differs, an out-of-range field or copies that disagree. yy reads
// as 2000 + yy; fields the pattern lacks keep the defaults of DateTime (2000-01-01 00:00:00).
std::optional<DateTime> parseDate(std::string_view text, std::string_view pattern);

}  // namespace rb
