/*
 * Checks date patterns in both directions: formatDate writes a DateTime as text and parseDate
 * reads it back, while isValidDatePattern judges the pattern alone. A pattern mixes runs of field
 * letters with literal characters, and a field may occur more than once. Failure shows in the
 * result, as an empty text from formatting and an empty optional from parsing.
 */
#include "engine/device/DatePattern.h"

#include <gtest/gtest.h>

namespace rb {
namespace {

// Month, day, hour, minute and second are different single digits, so a swapped field or a missing
// leading zero shows up.
const DateTime kSample{2024, 2, 9, 7, 5, 3};

TEST(DatePattern, FormatsEachField) {
  struct Case {
    const char* pattern;
    const char* expect;
  };
  const Case cases[] = {
      {"yyMMddHHmmssmm", "24020907050305"},  // the game's form: the minutes twice
      {"yyyy-MM-dd HH:mm:ss", "2024-02-09 07:05:03"},
      {"dd.MM.yy", "09.02.24"},
      {"HHmm", "0705"},
      {"at HH o'clock", "at 07 o'clock"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(formatDate(kSample, c.pattern), c.expect) << c.pattern;
  EXPECT_EQ(formatDate({1999, 12, 31, 23, 59, 59}, "yy yyyy"), "99 1999");
  EXPECT_EQ(formatDate({987, 1, 1, 0, 0, 0}, "yyyy"), "0987");
}

TEST(DatePattern, ParsingWhatWasFormattedGivesTheSameDate) {
  // All the years lie from 2000 to 2099. With "yy" the century is lost and parsing puts 20 in
  // front, so 1999 would come back as 2099.
  const DateTime dates[] = {{2024, 2, 29, 23, 59, 59}, {2000, 1, 1, 0, 0, 0}, {2099, 12, 31, 12, 30, 45},
                            {2031, 7, 4, 9, 8, 7}};
  // Each pattern holds all six fields in some order, so nothing of the date is lost on the way.
  const char* patterns[] = {"yyMMddHHmmssmm", "yyyy-MM-dd HH:mm:ss", "yyyyMMddHHmmss",
                            "ss/mm/HH dd-MM-yy", "yy.MM.dd.HH.mm.ss.yy.dd"};
  for (const char* p : patterns) {
    for (const DateTime& d : dates) {
      const std::string text = formatDate(d, p);
      const std::optional<DateTime> back = parseDate(text, p);
      ASSERT_TRUE(back.has_value()) << p << " " << text;
      EXPECT_EQ(*back, d) << p << " " << text;
    }
  }
}

TEST(DatePattern, FieldsThePatternLacksKeepDefaults) {
  // Missing fields come from midnight on 1 January 2000, and those present replace their part of
  // it.
  EXPECT_EQ(parseDate("13:45", "HH:mm"), (DateTime{2000, 1, 1, 13, 45, 0}));
  EXPECT_EQ(parseDate("1987-06", "yyyy-MM"), (DateTime{1987, 6, 1, 0, 0, 0}));
  EXPECT_EQ(parseDate("87", "yy"), (DateTime{2087, 1, 1, 0, 0, 0}));
  EXPECT_EQ(parseDate("", ""), DateTime{});
}

TEST(DatePattern, BadTextIsRefused) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* why;
  };
  // With the game's pattern, "24020907050306" splits into 24 02 09 07 05 03 06: the first minutes
  // say 05, the second 06, so the text is refused. The row for minute 60 has 60 in both places, so
  // there it is the range that fails. Days are checked against the month and year, which is why 29
  // February passes in 2024 but not in 2023.
  const Case cases[] = {
      {"2402090705030", "yyMMddHHmmssmm", "one digit short"},
      {"240209070503055", "yyMMddHHmmssmm", "one digit too many"},
      {"", "yyMMddHHmmssmm", "empty"},
      {"24020907050306", "yyMMddHHmmssmm", "the minutes disagree"},
      {"2402090705-305", "yyMMddHHmmssmm", "a sign in the seconds"},
      {"24O20907050305", "yyMMddHHmmssmm", "a letter O for a zero"},
      {"24 20907050305", "yyMMddHHmmssmm", "a space"},
      {"24130907050305", "yyMMddHHmmssmm", "month 13"},
      {"24000907050305", "yyMMddHHmmssmm", "month 0"},
      {"24023007050305", "yyMMddHHmmssmm", "30 February"},
      {"23022907050305", "yyMMddHHmmssmm", "29 February, not a leap year"},
      {"24020024050305", "yyMMddHHmmssmm", "day 0"},
      {"24020924050324", "yyMMddHHmmssmm", "hour 24"},
      {"24020907600360", "yyMMddHHmmssmm", "minute 60"},
      {"24020907056005", "yyMMddHHmmssmm", "second 60"},
      {"2024/02/09", "yyyy-MM-dd", "literal differs"},
      {"0000-02-09", "yyyy-MM-dd", "year 0"},
      {"2024-02-09", "y-MM-dd", "a lone y"},
      {"2024-002-09", "yyyy-MMM-dd", "three M"},
      {"202402", "yyyyyy", "six y"},
      {"1999 99", "yyyy yy", "the years disagree: yy is 2099"},
  };
  for (const Case& c : cases)
    EXPECT_FALSE(parseDate(c.text, c.pattern).has_value()) << c.why << ": " << c.text;
}

TEST(DatePattern, InvalidPatternsFormatAsNothing) {
  // The length of a run decides: y comes in twos or fours, the other field letters only in twos.
  // One bad run, as in "d-M-yy", spoils the whole pattern.
  for (const char* p : {"y", "yyy", "yyyyy", "M", "MMM", "d-M-yy", "HHH", "m", "sss"}) {
    EXPECT_FALSE(isValidDatePattern(p)) << p;
    EXPECT_EQ(formatDate(kSample, p), "") << p;
  }
  // "T:x" holds no field at all and is still valid, as plain literal text.
  for (const char* p : {"yyyy", "yy", "MM", "dd", "HH", "mm", "ss", "yyMMddHHmmssmm", "T:x"})
    EXPECT_TRUE(isValidDatePattern(p)) << p;
}

}  // namespace
}  // namespace rb
