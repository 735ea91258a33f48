/*
 * Checks the value types and their text forms: dates, times, numbers, pictures, text, UTF-8,
 * units, printer bytes and the in-memory table. Most tests run a table of inputs with expected
 * results through one or two functions, often in both directions. The expected strings include
 * their padding blanks, so they fix the column layout as well as the value. Cases were chosen at
 * the edges, such as midnight, leap days, exact halves and figures too wide for their place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "common/records/layouts.h"
#include "common/values/clock.h"
#include "common/values/cp437.h"
#include "common/values/dates.h"
#include "common/values/measure_text.h"
#include "common/values/memory.h"
#include "common/values/memory_table.h"
#include "common/values/numbers.h"
#include "common/values/picture.h"
#include "common/values/text.h"
#include "common/values/times.h"
#include "common/values/units.h"
#include "common/values/utf8.h"

namespace korv {
namespace {

// One calendar day with its day number and the text it is shown as.
struct DateCase {
  int year, month, day;
  DayNumber number;
  const char* shown;
};

TEST(Dates, DayNumbersAndTheirFormAsMmDdYy) {
  // Day 1 is December 29, 1800, so January 1, 1801 is day 4. Three different centuries show the
  // year "00", which is why the shown form is compared but not read back here.
  const DateCase cases[] = {
      {1800, 12, 29, 1, "12/29/00"},    {1801, 1, 1, 4, "01/01/01"},      {1900, 2, 28, 36221, "02/28/00"},  // 1900 is not a leap year...
      {1900, 3, 1, 36222, "03/01/00"},                                     // ...so March follows February 28
      {2000, 1, 1, 72687, "01/01/00"},  {2000, 2, 29, 72746, "02/29/00"},  // 2000 is
      {1994, 1, 11, 70506, "01/11/94"},
  };
  for (const auto& c : cases) {
    // Names the failing row in the test output, as the expectations below are shared by the whole
    // table.
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(dayNumber(c.year, c.month, c.day), c.number);
    EXPECT_EQ(civilDate(c.number), (CivilDate{c.year, c.month, c.day}));
    EXPECT_EQ(formatDate(c.number), c.shown);
  }
  // A day that does not exist and the day before day 1 both give 0, the value for no date, which
  // in turn shows as eight blanks.
  EXPECT_EQ(dayNumber(1900, 2, 29), 0);
  EXPECT_EQ(dayNumber(1800, 12, 28), 0);
  EXPECT_EQ(formatDate(0), "        ");
  EXPECT_EQ(monthOf(0), 0);
}

TEST(Dates, TypedDatesReadBack) {
  // Two-digit years land in different centuries: 94 is read as 1994 and 26 as 2026.
  EXPECT_EQ(parseDate("01/11/94"), dayNumber(1994, 1, 11));
  EXPECT_EQ(parseDate("1/5/26"), dayNumber(2026, 1, 5));
  // Without slashes, six or eight digits are taken, while four are refused.
  EXPECT_EQ(parseDate("011194"), dayNumber(1994, 1, 11));
  EXPECT_EQ(parseDate("01111994"), dayNumber(1994, 1, 11));
  EXPECT_EQ(parseDate("0111"), std::nullopt);
  EXPECT_EQ(parseDate("02/29/00"), dayNumber(2000, 2, 29));
  // With four digits the century is as typed, and 1900 had no February 29; the same day typed with
  // "00" means 2000 and is accepted.
  EXPECT_EQ(parseDate("02/29/1900"), std::nullopt);
  EXPECT_EQ(parseDate("13/01/94"), std::nullopt);
  EXPECT_EQ(parseDate("12/1x/94"), std::nullopt);
  // Slashes with nothing between them are an error, but a wholly blank field is a valid "no date".
  EXPECT_EQ(parseDate("  /  /  "), std::nullopt);
  EXPECT_EQ(parseDate("        "), DayNumber{0});
  EXPECT_EQ(formatDateLong(dayNumber(2026, 12, 16)), "Dec 16,2026");
  // The day takes two columns, so a single digit has an extra blank before it.
  EXPECT_EQ(formatDateLong(dayNumber(1994, 1, 5)), "Jan  5,1994");
}

TEST(Times, HundredthsAfterMidnightPlusOne) {
  EXPECT_EQ(timeValue(0, 0), 1);
  EXPECT_EQ(timeValue(12, 0), 4320001);
  EXPECT_EQ(formatTime(1), "00:00");
  // This is 8,640,000, equal to kDay, so it fails if the offset of one is not removed before the
  // remainder is taken.
  EXPECT_EQ(formatTime(timeValue(23, 59, 59, 99)), "23:59");
  EXPECT_EQ(formatTime(0), "     ");
  EXPECT_EQ(formatTime12(timeValue(23, 59)), "11:59PM");
  // Hours 0 and 12 both show as 12 and differ only in the suffix.
  EXPECT_EQ(formatTime12(timeValue(0, 5)), "12:05AM");
  EXPECT_EQ(formatTime12(timeValue(12, 0)), "12:00PM");
  EXPECT_EQ(parseTime("23:59"), timeValue(23, 59));
  EXPECT_EQ(parseTime("7:05"), timeValue(7, 5));
  // Blank input succeeds with 0, whereas an impossible time gives nullopt; callers can tell the
  // two apart.
  EXPECT_EQ(parseTime(""), TimeValue{0});
  EXPECT_EQ(parseTime("24:00"), std::nullopt);
  EXPECT_EQ(parseTime("12:60"), std::nullopt);
}

// One rule puts a time in its hour: the hour runs to its last hundredth.
TEST(Times, TheHourATimeFallsIn) {
  struct Case {
    TimeValue time;
    int hour;
  };
  // The pairs sit on both sides of a boundary: 0:59:59.99 is 360,000 and still in hour 1, and 1:00
  // is 360,001 and in hour 2.
  for (const Case& c : {Case{timeValue(0, 0), 1}, Case{timeValue(0, 59, 59, 99), 1}, Case{timeValue(1, 0), 2},
                        Case{timeValue(11, 59, 59, 99), 12}, Case{timeValue(12, 0), 13}, Case{timeValue(12, 59, 59, 99), 13},
                        Case{timeValue(23, 0), 24}, Case{timeValue(23, 59, 59, 99), 24}, Case{0, 1}}) {
    EXPECT_EQ(hourOfDay(c.time), c.hour) << formatTime(c.time) << " (" << c.time << ")";
  }
}

TEST(Clock, ManualClockRollsOverMidnight) {
  ManualClock clock({dayNumber(2026, 12, 31), timeValue(23, 59, 59)});
  // 150 hundredths are a second and a half, which carries 23:59:59 to half a second past midnight
  // and the date into the next year.
  clock.advance(150);
  EXPECT_EQ(clock.today(), dayNumber(2027, 1, 1));
  EXPECT_EQ(formatTime(clock.clock()), "00:00");
  EXPECT_EQ(clock.ticks(), 150);
  // February 30 must be refused rather than rolled over into March.
  EXPECT_FALSE(SystemClock::startingAt("2026-02-30 10:00"));
  EXPECT_TRUE(SystemClock::startingAt("2026-12-16 10:41:58"));
}

TEST(Numbers, IntegerRulesAndDivisionByZero) {
  // Dividing by zero yields 0 in the integer and the floating-point form alike, and so does the
  // remainder.
  EXPECT_EQ(divide(int64_t{7}, int64_t{0}), 0);
  EXPECT_EQ(remainder(int64_t{7}, int64_t{0}), 0);
  EXPECT_EQ(divide(7.5, 0.0), 0.0);
  // Integer division drops the fraction toward zero, so -3.5 becomes -3 and not -4; intPart does
  // the same.
  EXPECT_EQ(divide(int64_t{-7}, int64_t{2}), -3);
  EXPECT_EQ(intPart(-2.7), -2);
  EXPECT_EQ(intPart(2.7), 2);
  // The upper bound belongs to the range.
  EXPECT_TRUE(inRange(14.0, 0.0, 14.0));
  EXPECT_FALSE(inRange(14.1, 0.0, 14.0));
}

// Halves round up as they do in decimal arithmetic, though binary cannot hold them exactly.
TEST(Numbers, ExactHalvesRoundAwayFromZero) {
  struct Case {
    double value;
    int decimals;
    double rounded;
  };
  // 1.005 is stored slightly below its written value, so scaling and rounding it naively gives
  // 1.00. 349.1 / 20 reaches 17.455 by arithmetic instead of a literal, and 17.454 guards against
  // nudging values up too far.
  for (const Case& c : {Case{17.455, 2, 17.46}, Case{29.655, 2, 29.66}, Case{349.1 / 20, 2, 17.46}, Case{1.005, 2, 1.01},
                        Case{-2.675, 2, -2.68}, Case{0.25, 1, 0.3}, Case{17.454, 2, 17.45}, Case{2.5, 0, 3}}) {
    EXPECT_DOUBLE_EQ(roundTo(c.value, c.decimals), c.rounded) << c.value;
  }
  // The picture and the record field must round alike, or a figure on the screen would differ from
  // the one stored.
  EXPECT_EQ(Picture::number(6, 2).format(17.455), " 17.46");
  RecordBuffer catchRecord(layouts::dtllog::layout);
  catchRecord.setNumber(DtlLogFile::F::AVG_SIZE, 17.455);  // a DECIMAL takes it as 17.46 too
  // The field is read here as a whole number of hundredths, so 17.46 is 1746.
  EXPECT_EQ(catchRecord.integer(DtlLogFile::F::AVG_SIZE), 1746);
}

TEST(Text, ClipSubAndPlacement) {
  EXPECT_EQ(clip("LAKE ERIE   "), "LAKE ERIE");
  EXPECT_EQ(clip("   "), "");
  EXPECT_EQ(sub("ABCDEF", 2, 3), "BCD");
  EXPECT_EQ(sub("ABCDEF", 5, 10), "EF");
  // Position 0 lies before the text and uses up one of the two characters asked for.
  EXPECT_EQ(sub("ABCDEF", 0, 2), "A");
  EXPECT_EQ(sub("ABCDEF", 9, 2), "");
  EXPECT_EQ(left("  ab ", 4), "ab  ");
  EXPECT_EQ(right(" ab  ", 4), "  ab");
  // Five blanks are left over; two go in front and the odd one goes to the right.
  EXPECT_EQ(center("ab", 7), "  ab   ");
  // The title has 21 characters, so (80 - 21) / 2 leaves 29 blanks before it.
  EXPECT_EQ(center("OPENING FILE: methods", 80).find("OPENING"), 29u);
  EXPECT_EQ(fit("abcdef", 3), "abc");
  using Lines = std::vector<std::string>;
  // The first line holds 38 characters; a blank and "use" would make 42, so the break comes there.
  EXPECT_EQ(wrapWords("57 trips, 2 places to stay and 6 areas use this location: they keep its name", 40),
            (Lines{"57 trips, 2 places to stay and 6 areas", "use this location: they keep its name"}));
  EXPECT_EQ(wrapWords("short", 40), (Lines{"short"}));
  // Even an empty text gives one line, so a caller can count on lines[0].
  EXPECT_EQ(wrapWords("", 40), (Lines{""}));
  // The long word does not share the line of "a"; it starts a new one and is cut every four
  // characters. "word" fills its line, so "b" moves on.
  EXPECT_EQ(wrapWords("a verylongword b", 4), (Lines{"a", "very", "long", "word", "b"}));
  // As printf's %0Nd: the sign within the width, a wider number whole.
  for (const auto& [value, width, shown] : {std::tuple{7, 2, "07"}, {2026, 4, "2026"}, {123, 2, "123"}, {-5, 3, "-05"}, {0, 2, "00"}}) {
    // The letter already in the string shows that digits are appended and nothing before them is
    // touched.
    std::string text = "T";
    appendZeroPadded(text, value, width);
    EXPECT_EQ(text, std::string("T") + shown);
  }
}

TEST(Pictures, NumbersDatesTimesAndPatterns) {
  struct Case {
    Picture picture;
    double value;
    const char* shown;
  };
  const Picture::NumberStyle unsigned_{.sign = false};
  const Picture::NumberStyle blank{.blankWhenZero = true};
  // A number too wide for its picture shows as "###" rather than losing digits. The telephone
  // pattern fills missing leading digits with zeros, but zero itself shows as twelve blanks.
  const Case cases[] = {
      {Picture::number(3), 5, "  5"},
      {Picture::number(3), -5, " -5"},
      {Picture::number(3, 0, unsigned_), -5, "  5"},
      {Picture::number(6, 2), 3.14159, "  3.14"},
      {Picture::number(5, 1), 14.05, " 14.1"},
      {Picture::number(3), 1234, "###"},
      {Picture::number(3, 0, blank), 0, "   "},
      {Picture::number(3), 0, "  0"},
      {Picture::pattern("###-###-####"), 5551234567.0, "555-123-4567"},
      {Picture::pattern("###-###-####"), 1234567, "000-123-4567"},
      {Picture::pattern("###-###-####"), 0, "            "},
      {Picture::date(), static_cast<double>(dayNumber(1994, 1, 11)), "01/11/94"},
      {Picture::time(), timeValue(6, 30), "06:30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(c.picture.format(c.value), c.shown);
  }
  // Text is cut to its width, unlike a number, which is never shown in part.
  EXPECT_EQ(Picture::text(5).format("abcdefg"), "abcde");
  // Reading undoes the formatting: pattern characters are dropped and blanks around a number
  // ignored, while stray letters and impossible dates give nullopt.
  EXPECT_EQ(Picture::pattern("###-###-####").parse("555-123-4567"), 5551234567.0);
  EXPECT_EQ(Picture::number(4, 1).parse(" 14.0"), 14.0);
  EXPECT_EQ(Picture::number(4, 1).parse("1x"), std::nullopt);
  EXPECT_EQ(Picture::date().parse("02/30/94"), std::nullopt);
}

// Widths count characters, not bytes: a field of five holds five letters of any alphabet.
TEST(Text, WidthsCountCharacters) {
  struct Case {
    // Owned strings, because sub returns a view while the other functions return strings.
    std::string got, want;
  };
  // "Ørret" has five characters in six bytes, so a cut at three bytes would give "Ør" instead of
  // "Ørr".
  const Case cases[] = {
      {fit("Ørret", 3), "Ørr"},
      {fit("łódź", 6), "łódź  "},
      {fit("Île", 0), ""},
      {std::string(sub("Příbram žluť", 3, 4)), "íbra"},
      {right("Äsche", 7), "  Äsche"},
      {center("Hecht", 9), "  Hecht  "},
      {chr(0x0142), "ł"},
      {repeat("─", 3), "───"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  std::string line = "ab";
  // Column 4 lies past the end of "ab", so column 3 is filled with a blank.
  overwrite(line, 4, "ø");
  // A two-byte character replaces a one-byte one here, and what follows must keep its column.
  overwrite(line, 1, "Å");
  EXPECT_EQ(line, "Åb ø");
  // "obecná žije" is exactly 11 characters but 13 bytes, so measuring bytes would break it.
  EXPECT_EQ(wrapWords("Štika obecná žije", 11), (std::vector<std::string>{"Štika", "obecná žije"}));
}

// Kept as one cell each: letters of every alphabet, accents composed with their letter. Not
// kept: what takes two cells, an accent with nothing to sit on, control characters.
TEST(Utf8, WhatACellKeeps) {
  EXPECT_EQ(utf8::composed("e\u0301"), "é");
  EXPECT_EQ(utf8::combined(U'z', U'\u030C'), U'ž');
  // Unicode has no single character for q with a caron, so the pair cannot become one.
  EXPECT_EQ(utf8::combined(U'q', U'\u030C'), std::nullopt);
  EXPECT_EQ(utf8::firstUnkeepable("Ørret, Szczupak, Štika, e\u0301"), std::nullopt);
  EXPECT_EQ(utf8::firstUnkeepable("Karpfen 中"), U'中');
  EXPECT_EQ(utf8::firstUnkeepable("Hecht 🐟"), U'🐟');
  // With no letter before it, the accent cannot be composed and takes no cell of its own.
  EXPECT_EQ(utf8::firstUnkeepable("\u0301a"), U'\u0301');
  EXPECT_EQ(utf8::firstUnkeepable("tab\there"), U'\t');
  EXPECT_EQ(utf8::describe(U'Ø'), "U+00D8 \"Ø\"");
  EXPECT_EQ(utf8::describe(U'中'), "U+4E2D");
  // 0xE9 announces two more bytes, and the text ends before them.
  EXPECT_FALSE(utf8::isValid("caf\xE9"));
  EXPECT_EQ(utf8::composed("caf\xE9 \x80\x80"), "caf\uFFFD \uFFFD\uFFFD");  // kept as UTF-8 whatever came
  EXPECT_EQ(fit("\x80\x80\x80xyz", 4), "\x80\x80\x80x");                    // a malformed byte a character, as the screen shows it
  // A replacement character properly encoded in the text is not itself an error.
  EXPECT_TRUE(utf8::isValid("café \xEF\xBF\xBD"));
}

// Each measure converted both ways, as a table of values in their stored and metric units.
TEST(Units, MeasuresConvertBothWays) {
  struct Case {
    Quantity quantity;
    double stored, metric;
  };
  // -40 is the same on both scales, and 32 and 212 give 0 and 100, so a wrong offset and a wrong
  // factor each show up.
  const Case cases[] = {
      {Quantity::Length, 10, 25.4},          {Quantity::Temperature, 212, 100},
      {Quantity::Temperature, 32, 0},        {Quantity::Temperature, -40, -40},
      {Quantity::Depth, 10, 3.048},          {Quantity::Speed, 10, 16.09344},
      {Quantity::Pressure, 29.92, 1013.207}, {Quantity::None, 7, 7},
  };
  for (const Case& c : cases) {
    // The tolerance covers the pressure row, whose metric figure is rounded to three decimals.
    EXPECT_NEAR(toMetric(c.quantity, c.stored), c.metric, 1e-3);
    EXPECT_NEAR(fromMetric(c.quantity, c.metric), c.stored, 1e-3);
  }
  EXPECT_EQ(unitName(Quantity::Speed, Units::Metric), "km/h");
  EXPECT_EQ(unitName(Quantity::Pressure, Units::Imperial), "inHg");
  EXPECT_EQ(unitsNamed("metric"), Units::Metric);
  EXPECT_EQ(unitsNamed("SI"), std::nullopt);
}

// How screens and reports show a stored figure: imperial exactly as the log always did,
// metric converted to the decimals metricDecimals gives, a temperature's 0 blank.
TEST(Units, FiguresShownInEitherUnit) {
  const MeasureText imperial(Units::Imperial);
  const MeasureText metric(Units::Metric);
  struct Case {
    Quantity quantity;
    double stored;
    int width, decimals;
    const char* imperial;
    const char* metric;
  };
  // Metric figures may have fewer decimals than the stored ones: 25.39 inches is 64.49 cm and
  // shows as 64.5. The last row fills all six columns once converted.
  const Case cases[] = {
      {Quantity::Length, 25.39, 6, 2, " 25.39", "  64.5"},  {Quantity::Length, 0, 6, 2, "  0.00", "   0.0"},
      {Quantity::Temperature, 61, 3, 0, " 61", " 16"},      {Quantity::Temperature, 23, 3, 0, " 23", " -5"},
      {Quantity::Temperature, 0, 3, 0, "  0", "   "},       {Quantity::Depth, 12.5, 6, 2, " 12.50", "  3.81"},
      {Quantity::Depth, 571, 5, 0, "  571", "  174"},       {Quantity::Pressure, 29.92, 5, 2, "29.92", " 1013"},
      {Quantity::Pressure, 0.05, 5, 2, " 0.05", "    2"},   {Quantity::Speed, 1.9, 5, 1, "  1.9", "  3.1"},
      {Quantity::Length, 999.99, 6, 2, "999.99", "2540.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(imperial.figure(c.quantity, c.stored, c.width, c.decimals), c.imperial) << c.stored;
    EXPECT_EQ(metric.figure(c.quantity, c.stored, c.width, c.decimals), c.metric) << c.stored;
  }
  // Wind and water temperature are kept as typed text: whole figures convert, the rest stays.
  EXPECT_EQ(metric.text(Quantity::Speed, "7 "), "11");
  EXPECT_EQ(metric.text(Quantity::Temperature, "55"), "13");
  EXPECT_EQ(metric.text(Quantity::Temperature, "  "), "  ");
  EXPECT_EQ(metric.text(Quantity::Speed, "NE"), "NE");
  EXPECT_EQ(metric.text(Quantity::Speed, "70"), "##");  // 113 km/h is wider than its place
  EXPECT_EQ(imperial.text(Quantity::Speed, "7 "), "7 ");
  // 55.5 °F is 13.06 °C, so a computed figure rounds to 13.1 at the one decimal asked for.
  EXPECT_EQ(metric.workedOut(Quantity::Temperature, 55.5, 4, 1), "13.1");
  EXPECT_EQ(metric.label(Quantity::Speed), "KM/H");
}

// A figure typed in metric on the grid a field shows is kept as the stored figure nearest to
// it and shows again as typed, wherever the stored step is finer than half the shown one.
// Speeds are coarser in the log (0.1 mph, whole mph of wind): those come back as the nearest.
TEST(Units, TypedMetricFiguresShowAgainAsTyped) {
  const MeasureText metric(Units::Metric);
  // A field as it is laid out: its stored decimals, its width, and the highest metric figure to
  // try.
  struct Field {
    Quantity quantity;
    int width, decimals;
    double highest;  // in metric
  };
  const Field exact[] = {{Quantity::Length, 6, 2, 250},
                         {Quantity::Temperature, 3, 0, 45},
                         {Quantity::Depth, 6, 2, 300},
                         {Quantity::Depth, 5, 0, 3000},
                         {Quantity::Pressure, 5, 2, 1100}};
  for (const Field& f : exact) {
    const int shownDecimals = metricDecimals(f.quantity, f.decimals);
    const double step = std::pow(10.0, -shownDecimals);
    for (double typed = step; typed <= f.highest; typed += step) {
      // Adding the step over and over gathers binary error, so each figure is brought back to the
      // grid before use.
      const double shownTyped = roundTo(typed, shownDecimals);
      // The stored decimals go in here, not the shown ones, since they decide how finely the
      // figure can be kept.
      const double stored = storedFromMetric(f.quantity, shownTyped, f.decimals);
      // ASSERT ends the test at the first mismatch, which keeps a single wrong factor from
      // printing thousands of lines.
      ASSERT_EQ(metric.figure(f.quantity, stored, f.width, f.decimals), Picture::number(f.width, shownDecimals).format(shownTyped))
          << unitName(f.quantity, Units::Metric) << " " << shownTyped;
    }
  }
  // 12 km/h is 7.46 mph: the log keeps 7, which is 11 km/h.
  EXPECT_EQ(metric.figure(Quantity::Speed, storedFromMetric(Quantity::Speed, 12, 0), 2, 0), "11");
  // 3.0 km/h is 1.86 mph, kept as 1.9, which is 3.06 km/h and shows as 3.1.
  EXPECT_EQ(metric.figure(Quantity::Speed, storedFromMetric(Quantity::Speed, 3.0, 1), 5, 1), "  3.1");
}

// A PC printer's code page: its own characters as its bytes, the rest as the nearest ASCII.
TEST(Cp437, PrinterBytesWithTheNearestAscii) {
  int nearest = 0;
  // Every character here has its own byte in the code page, line ends included, so the count of
  // substitutions stays 0.
  EXPECT_EQ(cp437::encode("Zürich ░═►\r\n", &nearest), "Z\x81rich \xB0\xCD\x10\r\n");
  EXPECT_EQ(nearest, 0);
  EXPECT_EQ(cp437::encode("Ørret, Szczupak łowiony — Śniardwy", &nearest), "Orret, Szczupak lowiony - Sniardwy");
  // The four replaced are Ø, ł, the long dash and Ś.
  EXPECT_EQ(nearest, 4);
  // A character with no ASCII likeness becomes a question mark.
  EXPECT_EQ(cp437::encode("中"), "?");
}

TEST(Memory, FigureFitsSevenColumns) {
  EXPECT_EQ(formatMemory(523456), " 523456");
  // The largest number that fits seven columns as it stands; bigger amounts change to a shorter
  // unit, as 24 shifted by 30 bits shows as 24576M.
  EXPECT_EQ(formatMemory(9999999), "9999999");
  EXPECT_EQ(formatMemory(int64_t{24} << 30), " 24576M");
  // In the M unit this amount would need nine columns, so only the width is checked.
  EXPECT_EQ(formatMemory(int64_t{24} << 40).size(), 7u);
  EXPECT_GT(availableMemory(), 0);
}

TEST(MemoryTable, PositionsAndStableSort) {
  MemoryTable<std::pair<int, char>> table;
  table.add({2, 'a'});
  table.add({1, 'b'});
  table.add({2, 'c'});
  // The second argument is a position counted from 1, so this row goes in front and the order
  // becomes d, a, b, c.
  table.add({1, 'd'}, 1);
  ASSERT_EQ(table.records(), 4u);
  EXPECT_EQ(table.get(1)->second, 'd');
  table.sort([](const auto& row) { return row.first; });
  std::string order;
  for (const auto& row : table) order += row.second;
  // Rows with equal keys keep their earlier order: d before b among the ones, a before c among the
  // twos.
  EXPECT_EQ(order, "dbac");
  // Removing b closes the gap, so a moves up to position 2.
  EXPECT_TRUE(table.remove(2));
  EXPECT_EQ(table.get(2)->second, 'a');
  EXPECT_EQ(table.get(9), nullptr);
  table.free();
  EXPECT_EQ(table.records(), 0u);
}

}  // namespace
}  // namespace korv
