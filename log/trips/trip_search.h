// A search across every trip's words: the trips whose remarks or General Comments contain a
// text, letter case aside, newest first, each with the line that matched.
#pragma once

#include <string_view>

#include "common/records/data_files.h"
#include "log/log_program.h"

// clang-format off
#define KORV_FOUND(FIELD, KEY, MEMO)                                    \
  FIELD(DATE, Long, 0, 0)                                               \
  FIELD(LOCATION, String, 30, 0)                                        \
  FIELD(LINE, String, 50, 0)                                            \
  KEY(DATE_KEY, false, "DATE,LOCATION")
// clang-format on

namespace korv {
// The trips found, in a scratch file the results list pages through: the trip's date
// (negated, as trips keep it, so the key lists the newest first), its location and the
// line that matched (of the remarks, else the comment).
KORV_RECORD_FILE(FoundTripsFile, found, "FOUND.DAT", "FND", 84, KORV_FOUND)
}  // namespace korv

namespace korv::log {

struct TripSearch {
  int64_t trips = 0;                    // trips found
  Result status;                        // a fault, when one stopped the search
  const RecordFile* faulted = nullptr;  // and the file it came from
};

// Fills `found` (open and empty) with the trips on file whose remarks or comment contain
// `text`. Remarks of a trip that is not on file are passed over.
TripSearch findTripsContaining(DataFiles& files, FoundTripsFile& found, std::string_view text);

// Alt+F of the trip list: asks for the text, lists the trips found, and opens the one
// chosen in the trip form as the trip list does.
void findTripsByWords(LogProgram& program);

}  // namespace korv::log
