// A search across every trip's words: the trips whose remarks, General Comments, patterns or
// catch details hold the words typed (letter case and accents aside, across the remarks'
// line ends; the last word may be the start of one), newest first, each with the words
// around those found.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/records/data_files.h"
#include "log/log_program.h"

// clang-format off
#define KORV_FOUND(FIELD, KEY, MEMO, WORDS)                             \
  FIELD(DATE, TripDay, 0, 0)                                            \
  FIELD(LOCATION, String, 30, 0)                                        \
  FIELD(LINE, String, 250, 0)                                           \
  KEY(DATE_KEY, false, "DATE,LOCATION")
// clang-format on

namespace korv {
// The trips found, in a scratch file the results list pages through: the trip's date
// (negated, as trips keep it, so the key lists the newest first), its location and the words
// around those found (marked by the bytes 1 and 2; of the remarks, else the comment, a
// pattern or a catch's detail).
KORV_RECORD_FILE(FoundTripsFile, found, "FOUND.DAT", "FND", 284, KORV_FOUND)
}  // namespace korv

namespace korv::log {

struct TripSearch {
  int64_t trips = 0;           // trips found
  size_t longestLocation = 0;  // the longest location name among them
};

// The full-text query of the words as typed: those words in a row, the last one begun;
// nullopt when the text holds no word (no letter or digit) to look for.
std::optional<std::string> wordsQuery(std::string_view typed);

// Fills `found` (open and empty) with the trips on file whose words match `text`. Remarks,
// patterns and catches of a trip that is not on file are passed over. Done, or the fault
// that stopped the search (its file in where()).
Result findTripsContaining(DataFiles& files, FoundTripsFile& found, std::string_view text, TripSearch& search);

// The words around the first of those found in `marked` (found ones between the bytes 1 and
// 2), `width` characters at most: runs of blanks as one, the marks gone, "..." where words
// were left out.
std::string wordsAround(std::string_view marked, size_t width);

// Alt+F of the trip list: asks for the text, lists the trips found, and opens the one
// chosen in the trip form as the trip list does.
void findTripsByWords(LogProgram& program);

}  // namespace korv::log
