// The twelve data files: for each, its file name, prefix, record size and one table of
// fields (name, type, width or digits, decimals), keys (name, entries, components), memo and
// the words its full-text index holds (a field or the memo, and the width of the memo's lines).
// From each table come its Layout (korv::layouts::<file>::layout) and its record-file class
// with one member per field and key, so that code reads HDR.DATE and HDR.DATE_KEY.
#pragma once

#include "common/records/layout.h"
#include "common/records/record_file.h"

// clang-format off
#define KORV_METHODS(FIELD, KEY, MEMO, WORDS)                           \
  FIELD(METHOD, String, 20, 0)                                          \
  KEY(METHOD_KEY, true, "METHOD")

// NAME is the unique key and is 30 characters wide, like the LOCATION field of the hotel, log,
// pattern and area tables, so a name copied there is not cut. Change these widths together. PHONE
// is a number of 11 digits packed in (11 + 0 + 2) / 2 = 6 bytes, so it keeps no leading zeros.
#define KORV_LOCATION(FIELD, KEY, MEMO, WORDS)                          \
  FIELD(NAME, String, 30, 0)                                            \
  FIELD(CONTACT, String, 30, 0)                                         \
  FIELD(ADDRESS1, String, 20, 0)                                        \
  FIELD(ADDRESS2, String, 20, 0)                                        \
  FIELD(CITY, String, 20, 0)                                            \
  FIELD(STATE, String, 2, 0)                                            \
  FIELD(ZIP, String, 10, 0)                                             \
  FIELD(PHONE, Decimal, 11, 0)                                          \
  FIELD(CONTACT_PERSON, String, 30, 0)                                  \
  FIELD(TRAVEL_TIME, TimeOfDay, 0, 0)                                   \
  FIELD(TRAVEL_INFO1, String, 70, 0)                                    \
  FIELD(TRAVEL_INFO2, String, 70, 0)                                    \
  FIELD(NOTES1, String, 70, 0)                                          \
  FIELD(NOTES2, String, 70, 0)                                          \
  FIELD(RESET_LORAN, String, 1, 0)                                      \
  FIELD(LORAN_DISPLAY, String, 1, 0)                                    \
  FIELD(RESET_COORD1, String, 10, 0)                                    \
  FIELD(RESET_COORD2, String, 10, 0)                                    \
  FIELD(RESET_LOCATION, String, 30, 0)                                  \
  FIELD(RADIO, String, 1, 0)                                            \
  FIELD(CHANNEL, Short, 0, 0)                                           \
  FIELD(TIME_ZONE, String, 40, 0)                                       \
  KEY(NAME_KEY, true, "NAME")

// The key leads with LOCATION and is not unique, so one location can have many hotels, even two of
// the same NAME. A rate has three digits before the point and two after, at most 999.99, in (3 + 2
// + 2) / 2 = 3 bytes.
#define KORV_HOTELS(FIELD, KEY, MEMO, WORDS)                            \
  FIELD(NAME, String, 30, 0)                                            \
  FIELD(ADDRESS, String, 20, 0)                                         \
  FIELD(CITY, String, 20, 0)                                            \
  FIELD(STATE, String, 2, 0)                                            \
  FIELD(ZIP, String, 10, 0)                                             \
  FIELD(PHONE, Decimal, 11, 0)                                          \
  FIELD(CONTACT, String, 20, 0)                                         \
  FIELD(BEST_RATE, Decimal, 3, 2)                                       \
  FIELD(OTHER_RATE, Decimal, 3, 2)                                      \
  FIELD(NOTES1, String, 70, 0)                                          \
  FIELD(NOTES2, String, 70, 0)                                          \
  FIELD(LOCATION, String, 30, 0)                                        \
  KEY(LOCATION_KEY, false, "LOCATION,NAME")

// quantityOf finds the measured fields by the prefix HDR and the field name, so renaming AIR_TEMP
// or BAROMETER here without its row in kMeasures makes it answer None, with no compile error. A
// BAROMETER of 29.92 is held as the scaled integer 2992 in the bytes 00 29 92; a BARO_CHANGE of
// -0.15 becomes D0 00 15, its sign in the first nibble. WIND_SPEED and WATER_TEMP are texts of two
// characters, converted when read as numbers. No key is unique, so a location can have several
// records for one day.
#define KORV_HDRLOG(FIELD, KEY, MEMO, WORDS)                            \
  FIELD(LOCATION, String, 30, 0)                                        \
  FIELD(DATE, TripDay, 0, 0)                                            \
  FIELD(MONTH, Short, 0, 0)                                             \
  FIELD(SEASON, String, 10, 0)                                          \
  FIELD(AIR_TEMP, Decimal, 3, 0)                                        \
  FIELD(SKY, String, 20, 0)                                             \
  FIELD(BAROMETER, Decimal, 3, 2)                                       \
  FIELD(BARO_TREND, String, 1, 0)                                       \
  FIELD(BARO_CHANGE, Decimal, 3, 2)                                     \
  FIELD(WIND_DIR, String, 3, 0)                                         \
  FIELD(WIND_SPEED, String, 2, 0)                                       \
  FIELD(WATER_TEMP, String, 2, 0)                                       \
  FIELD(WATER_LEVEL, Decimal, 5, 0)                                     \
  FIELD(LEVEL_TREND, String, 1, 0)                                      \
  FIELD(LEVEL_CHANGE, Decimal, 3, 2)                                    \
  FIELD(WATER_COLOR, String, 20, 0)                                     \
  FIELD(MAJOR_HI, TimeOfDay, 0, 0)                                      \
  FIELD(MAJOR_HI_AMPM, String, 2, 0)                                    \
  FIELD(MINOR_HI, TimeOfDay, 0, 0)                                      \
  FIELD(MINOR_HI_AMPM, String, 2, 0)                                    \
  FIELD(MAJOR_LO, TimeOfDay, 0, 0)                                      \
  FIELD(MAJOR_LO_AMPM, String, 2, 0)                                    \
  FIELD(MINOR_LO, TimeOfDay, 0, 0)                                      \
  FIELD(MINOR_LO_AMPM, String, 2, 0)                                    \
  FIELD(MOON, String, 2, 0)                                             \
  FIELD(COMMENTS, String, 25, 0)                                        \
  FIELD(LORAN_DISPLAY, String, 1, 0)                                    \
  FIELD(PH, Decimal, 2, 1)                                              \
  FIELD(BIGGEST, Real, 0, 0)                                            \
  FIELD(BIGGEST_SPECIES, String, 10, 0)                                 \
  KEY(LOCATION_KEY, false, "LOCATION,DATE")                             \
  KEY(MONTH_KEY, false, "MONTH,LOCATION,DATE")                          \
  KEY(DATE_KEY, false, "DATE,LOCATION")                                 \
  WORDS("COMMENTS", 0)

// AIR_TEMP is a Long here but a Decimal in KORV_HDRLOG, so it must pass between the two files as a
// number, not as bytes. SPECIES, METHOD, TACKLE, BAIT and BAIT_COLOR are as wide as the matching
// fields of the FISH, METHODS, TACKLE, BAIT and COLORS tables. A key component names a whole
// field, so grouping by month takes a MONTH field beside DATE. The keys for area, bait, hour and
// method share the lead LOCATION,MONTH and differ in the third component.
#define KORV_DTLLOG(FIELD, KEY, MEMO, WORDS)                            \
  FIELD(LOCATION, String, 30, 0)                                        \
  FIELD(DATE, TripDay, 0, 0)                                            \
  FIELD(MONTH, Short, 0, 0)                                             \
  FIELD(SEASON, String, 10, 0)                                          \
  FIELD(AREA, String, 30, 0)                                            \
  FIELD(TIME, TimeOfDay, 0, 0)                                          \
  FIELD(SPECIES, String, 10, 0)                                         \
  FIELD(CAUGHT, Caught, 0, 0)                                           \
  FIELD(AVG_SIZE, Decimal, 3, 2)                                        \
  FIELD(METHOD, String, 20, 0)                                          \
  FIELD(DEPTH, Decimal, 3, 2)                                           \
  FIELD(TACKLE, String, 30, 0)                                          \
  FIELD(BAIT, String, 30, 0)                                            \
  FIELD(BAIT_COLOR, String, 30, 0)                                      \
  FIELD(BAIT_SIZE, String, 10, 0)                                       \
  FIELD(AREA_DETAIL, String, 50, 0)                                     \
  FIELD(WAYPOINT, Short, 0, 0)                                          \
  FIELD(COORD1, String, 10, 0)                                          \
  FIELD(COORD2, String, 10, 0)                                          \
  FIELD(TROLL_SPEED, Decimal, 4, 1)                                     \
  FIELD(AIR_TEMP, Long, 0, 0)                                           \
  FIELD(SKY, String, 20, 0)                                             \
  FIELD(BAROMETER, Decimal, 3, 2)                                       \
  FIELD(WIND_DIR, String, 3, 0)                                         \
  FIELD(WIND_SPEED, String, 2, 0)                                       \
  FIELD(WATER_TEMP, String, 2, 0)                                       \
  FIELD(WATER_COLOR, String, 20, 0)                                     \
  FIELD(PH, Decimal, 2, 1)                                              \
  FIELD(BIGGEST, Real, 0, 0)                                            \
  KEY(TIME_KEY, false, "LOCATION,DATE,TIME")                            \
  KEY(AREA_KEY, false, "LOCATION,MONTH,AREA,CAUGHT")                    \
  KEY(BAIT_KEY, false, "LOCATION,MONTH,BAIT,CAUGHT")                    \
  KEY(HOUR_KEY, false, "LOCATION,MONTH,TIME,CAUGHT")                    \
  KEY(METHOD_KEY, false, "LOCATION,MONTH,METHOD,CAUGHT")                \
  WORDS("AREA_DETAIL", 0)

// The memo lies outside the record bytes: 30 + 4 + 10 = 44 is the whole record, without the 1000
// characters of REMARKS. FILLER counts in that sum, so dropping it would fail the size check. The
// index takes the memo in lines of 50 characters, 1000 / 50 = 20 of them, the second starting at
// character 51. The unique key allows one record for a location and day.
#define KORV_REMLOG(FIELD, KEY, MEMO, WORDS)                            \
  FIELD(LOCATION, String, 30, 0)                                        \
  FIELD(DATE, TripDay, 0, 0)                                            \
  FIELD(FILLER, String, 10, 0)                                          \
  KEY(LOCATION_KEY, true, "LOCATION,DATE")                              \
  MEMO(REMARKS, 1000)                                                   \
  WORDS("REMARKS", 50)

// ABBREV is as wide as SPECIES in the detail log and patterns and BIGGEST_SPECIES in the header
// log. Widening it alone would let a longer abbreviation be cut when stored there.
#define KORV_FISH(FIELD, KEY, MEMO, WORDS)                              \
  FIELD(ABBREV, String, 10, 0)                                          \
  FIELD(DESCRIPTION, String, 20, 0)                                     \
  KEY(ABBREV_KEY, true, "ABBREV")

// TYPE is not unique: one type can stand in several records with different descriptions, so
// finding a TYPE does not settle which record is meant.
#define KORV_BAIT(FIELD, KEY, MEMO, WORDS)                              \
  FIELD(TYPE, String, 30, 0)                                            \
  FIELD(DESCRIPTION, String, 30, 0)                                     \
  KEY(TYPE_KEY, false, "TYPE")

// Both keys lead with LOCATION but place DATE differently. In LOCATION_KEY it comes second, which
// keeps one day's patterns together; in SEASON_KEY it comes last, so a season's patterns are
// grouped by PRODUCTIVE and LEVEL first. LEVEL is text here, unlike the numeric WATER_LEVEL of the
// header log.
#define KORV_PATTERNS(FIELD, KEY, MEMO, WORDS)                          \
  FIELD(LOCATION, String, 30, 0)                                        \
  FIELD(DATE, TripDay, 0, 0)                                            \
  FIELD(PATTERN, String, 50, 0)                                         \
  FIELD(PRODUCTIVE, String, 1, 0)                                       \
  FIELD(LEVEL, String, 9, 0)                                            \
  FIELD(SEASON, String, 10, 0)                                          \
  FIELD(SPECIES, String, 10, 0)                                         \
  KEY(LOCATION_KEY, false, "LOCATION,DATE,PRODUCTIVE,LEVEL")            \
  KEY(SEASON_KEY, false, "LOCATION,SEASON,PRODUCTIVE,LEVEL,DATE")       \
  WORDS("PATTERN", 0)

// The key covers the whole record, so no two records can be alike. The width equals that of TACKLE
// in the detail log.
#define KORV_TACKLE(FIELD, KEY, MEMO, WORDS)                            \
  FIELD(DESCRIPTION, String, 30, 0)                                     \
  KEY(DESCRIPTION_KEY, true, "DESCRIPTION")

// DETAIL, WAYPOINT, COORD1 and COORD2 have the types and widths of AREA_DETAIL, WAYPOINT, COORD1
// and COORD2 in KORV_DTLLOG, so a value passes between the files uncut. The same AREA name may
// occur at several locations.
#define KORV_AREAS(FIELD, KEY, MEMO, WORDS)                             \
  FIELD(AREA, String, 30, 0)                                            \
  FIELD(LOCATION, String, 30, 0)                                        \
  FIELD(DETAIL, String, 50, 0)                                          \
  FIELD(WAYPOINT, Short, 0, 0)                                          \
  FIELD(COORD1, String, 10, 0)                                          \
  FIELD(COORD2, String, 10, 0)                                          \
  KEY(LOCATION_KEY, false, "LOCATION,AREA")

// The pair is unique, not the bait: one BAIT with two colors makes two records, while the same
// BAIT and COLOR a second time breaks the key.
#define KORV_COLORS(FIELD, KEY, MEMO, WORDS)                            \
  FIELD(BAIT, String, 30, 0)                                            \
  FIELD(COLOR, String, 30, 0)                                           \
  KEY(BAIT_KEY, true, "BAIT,COLOR")
// clang-format on

#define KORV_IGNORE(...)
// The kind names a constant in korv::field_kind that supplies both the storage type and the
// meaning, so kinds can be stored alike and still be told apart. The digits are the width in
// characters for a String and the digits before the point for a Decimal: FIELD(PH, Decimal, 2, 1)
// holds up to 99.9.
#define KORV_FIELD_DESC(name, kind, digits, decimals) \
  ::korv::FieldDesc{#name, ::korv::field_kind::kind.type, digits, decimals, ::korv::field_kind::kind.meaning},
// The name `fields` is looked up where the macro expands, so the field array must be declared
// before the keys. The components are one quoted text because bare commas would split them into
// separate macro arguments.
#define KORV_KEY_DESC(name, unique, components) ::korv::makeKey(fields, #name, unique, components),
// This fills the braces of a single MemoDesc, as in memo{"REMARKS", 1000}, so a table can have at
// most one MEMO. Without one the braces stay empty.
#define KORV_MEMO_DESC(name, size) #name, size
// Both `fields` and `memo` must already be declared, since the name may be that of a field or of
// the memo. As with MEMO, a table can have one WORDS entry at most. The tables give a line width
// of 0 for a plain field.
#define KORV_WORDS_DESC(name, lineWidth) ::korv::makeWords(fields, memo, name, lineWidth)
// An entry's position in the table becomes its number: in KORV_HDRLOG, LOCATION is 0, DATE 1 and
// MONTH 2, which are also their places in the layout's field array. Fields and keys are counted
// separately, each from 0. Reordering the fields keeps names and numbers in step but changes the
// record's layout.
#define KORV_ENUM_ENTRY(name, ...) name,
// The kind is pasted onto Field, so String gives a StringField. A new kind therefore needs a
// constant in field_kind and a class of that name. record() can be used here because the
// RecordFile base is constructed before the members.
#define KORV_FIELD_MEMBER(name, type, ...) type##Field name{record(), F::name};
// A KeyRef carries just the key's number, so it needs no record; uniqueness and components are
// read from the layout.
#define KORV_KEY_MEMBER(name, ...) const KeyRef name{K::name};
// The size is dropped here because the layout's MemoDesc holds it. A table without MEMO gives its
// class no such member, so using one does not compile.
#define KORV_MEMO_MEMBER(name, size) MemoField name{record()};

// Declares namespace korv::layouts::<space> with the layout, checks the record size, and
// declares the record-file class.
#define KORV_RECORD_FILE(ClassName, space, fileName, prefix, recordBytes, TABLE)                         \
  namespace layouts::space {                                                                             \
  inline constexpr FieldDesc fields[] = {TABLE(KORV_FIELD_DESC, KORV_IGNORE, KORV_IGNORE, KORV_IGNORE)}; \
  inline constexpr KeyDesc keys[] = {TABLE(KORV_IGNORE, KORV_KEY_DESC, KORV_IGNORE, KORV_IGNORE)};       \
  inline constexpr MemoDesc memo{TABLE(KORV_IGNORE, KORV_IGNORE, KORV_MEMO_DESC, KORV_IGNORE)};          \
  inline constexpr WordsDesc words{TABLE(KORV_IGNORE, KORV_IGNORE, KORV_IGNORE, KORV_WORDS_DESC)};       \
  inline constexpr Layout layout{fileName, prefix, fields, keys, memo, words};                           \
  static_assert(layout.recordSize() == (recordBytes), "record size of " fileName);                       \
  }                                                                                                      \
  class ClassName final : public RecordFile {                                                            \
   public:                                                                                               \
    struct F {                                                                                           \
      enum : int { TABLE(KORV_ENUM_ENTRY, KORV_IGNORE, KORV_IGNORE, KORV_IGNORE) };                      \
    };                                                                                                   \
    struct K {                                                                                           \
      enum : int { TABLE(KORV_IGNORE, KORV_ENUM_ENTRY, KORV_IGNORE, KORV_IGNORE) };                      \
    };                                                                                                   \
    ClassName() : RecordFile(layouts::space::layout) {}                                                  \
    TABLE(KORV_FIELD_MEMBER, KORV_KEY_MEMBER, KORV_MEMO_MEMBER, KORV_IGNORE)                             \
  };

namespace korv {

// The number is the sum of the field sizes, checked at compile time, with a text counted as one
// byte a character: PATTERNS is 30 + 4 + 50 + 1 + 9 + 10 + 10 = 114. Adding or resizing a field
// means changing it too. The file name must be a string literal, as the static_assert joins it to
// its message. The macro has to be used inside namespace korv, where it opens layouts and finds
// RecordFile.
KORV_RECORD_FILE(MethodsFile, methods, "METHODS.DAT", "MET", 20, KORV_METHODS)
KORV_RECORD_FILE(LocationFile, location, "LOCATION.DAT", "LOC", 547, KORV_LOCATION)
KORV_RECORD_FILE(HotelsFile, hotels, "HOTELS.DAT", "HOT", 284, KORV_HOTELS)
KORV_RECORD_FILE(HdrLogFile, hdrlog, "HDRLOG.DAT", "HDR", 181, KORV_HDRLOG)
KORV_RECORD_FILE(DtlLogFile, dtllog, "DTLLOG.DAT", "DTL", 359, KORV_DTLLOG)
KORV_RECORD_FILE(RemLogFile, remlog, "REMLOG.DAT", "REM", 44, KORV_REMLOG)
KORV_RECORD_FILE(FishFile, fish, "FISH.DAT", "FIS", 30, KORV_FISH)
KORV_RECORD_FILE(BaitFile, bait, "BAIT.DAT", "BAI", 60, KORV_BAIT)
KORV_RECORD_FILE(PatternsFile, patterns, "PATTERNS.DAT", "PAT", 114, KORV_PATTERNS)
KORV_RECORD_FILE(TackleFile, tackle, "TACKLE.DAT", "TAC", 30, KORV_TACKLE)
KORV_RECORD_FILE(AreasFile, areas, "AREAS.DAT", "ARE", 132, KORV_AREAS)
KORV_RECORD_FILE(ColorsFile, colors, "COLORS.DAT", "COL", 60, KORV_COLORS)

}  // namespace korv
