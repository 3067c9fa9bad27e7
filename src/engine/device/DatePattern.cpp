/*
 * Formats and parses dates by first cutting the pattern into tokens, each a literal character or a
 * date field with a fixed width. Validation, formatting and parsing share tokenize(), so they
 * accept the same patterns. formatDate() reads fields through valueOf(); parseDate() writes them
 * through slotOf() and then checks the finished date as a whole.
 */
#include "engine/device/DatePattern.h"

#include <vector>

namespace rb {
namespace {

enum class Field { Literal, Year4, Year2, Month, Day, Hour, Minute, Second };

struct Token {
  Field field = Field::Literal;
  char literal = 0;
  int width = 1;
};

// Splits a pattern into fields and literals; false on a run of field letters of the wrong length.
bool tokenize(std::string_view pattern, std::vector<Token>& out) {
  out.clear();
  for (size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    Field f = Field::Literal;
    switch (c) {
      // A run of three lands on Year2 here but is turned away by the length test below.
      case 'y': f = run == 4 ? Field::Year4 : Field::Year2; break;
      case 'M': f = Field::Month; break;
      case 'd': f = Field::Day; break;
      case 'H': f = Field::Hour; break;
      case 'm': f = Field::Minute; break;
      case 's': f = Field::Second; break;
      default: break;
    }
    if (f == Field::Literal) {
      out.push_back({Field::Literal, c, 1});
      ++i;
      continue;
    }
    if (run != 2 && !(c == 'y' && run == 4)) return false;
    out.push_back({f, 0, static_cast<int>(run)});
    i += run;
  }
  return true;
}

int valueOf(const DateTime& t, Field f) {
  switch (f) {
    case Field::Year4: return t.year;
    // The second modulo keeps negative years in 0..99: -1 % 100 is -1, which becomes 99.
    case Field::Year2: return ((t.year % 100) + 100) % 100;
    case Field::Month: return t.month;
    case Field::Day: return t.day;
    case Field::Hour: return t.hour;
    case Field::Minute: return t.minute;
    case Field::Second: return t.second;
    case Field::Literal: break;
  }
  return 0;
}

int* slotOf(DateTime& t, Field f) {
  switch (f) {
    case Field::Year4:
    case Field::Year2: return &t.year;
    case Field::Month: return &t.month;
    case Field::Day: return &t.day;
    case Field::Hour: return &t.hour;
    case Field::Minute: return &t.minute;
    case Field::Second: return &t.second;
    case Field::Literal: break;
  }
  return nullptr;
}

// width is a minimum and excludes the sign: -5 at width 2 gives -05, and 12345 at width 4 keeps
// all five digits.
void appendPadded(std::string& out, int value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (value < 0) out += '-';
  for (int i = static_cast<int>(digits.size()); i < width; ++i) out += '0';
  out += digits;
}

}  // namespace

bool isValidDatePattern(std::string_view pattern) {
  std::vector<Token> tokens;
  return tokenize(pattern, tokens);
}

std::string formatDate(const DateTime& t, std::string_view pattern) {
  std::vector<Token> tokens;
  if (!tokenize(pattern, tokens)) return "";
  std::string out;
  for (const Token& k : tokens) {
    if (k.field == Field::Literal)
      out += k.literal;
    else
      appendPadded(out, valueOf(t, k.field), k.width);
  }
  return out;
}

std::optional<DateTime> parseDate(std::string_view text, std::string_view pattern) {
  std::vector<Token> tokens;
  if (!tokenize(pattern, tokens)) return std::nullopt;
  DateTime t;
  // Indexed by the Field value, so the size must cover every enumerator.
  bool seen[8] = {};  // by field; the two year forms share the year slot
  size_t at = 0;
  for (const Token& k : tokens) {
    if (at + k.width > text.size()) return std::nullopt;
    if (k.field == Field::Literal) {
      if (text[at++] != k.literal) return std::nullopt;
      continue;
    }
    int value = 0;
    for (int i = 0; i < k.width; ++i) {
      const char c = text[at++];
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    if (k.field == Field::Year2) value += 2000;
    // With "yyyy yy", the text "2024 24" stores 2024 and then compares 2024 with it, while "1999
    // 99" compares 2099 with 1999 and fails.
    const int slot = k.field == Field::Year2 ? static_cast<int>(Field::Year4) : static_cast<int>(k.field);
    int* target = slotOf(t, k.field);
    // Without seen, a first value that differs from the default already in t would count as a
    // disagreement.
    if (seen[slot] && *target != value) return std::nullopt;
    seen[slot] = true;
    *target = value;
  }
  // The day's range depends on a month and year that may come later in the text, so validity waits
  // until all fields are stored.
  if (at != text.size() || !t.valid()) return std::nullopt;
  return t;
}

}  // namespace rb
