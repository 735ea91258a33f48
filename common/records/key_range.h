// A walk over the entries of a key whose leading parts have given values, pulled one at a
// time in key order:
//
//   KeyRange catches(DTL, DTL.AREA_KEY, {{F::LOCATION, "Erie"}});
//   while (catches.next()) { ... the catch is in the buffer ... }
//   if (catches.status().fault()) ...
//
// The file's position and buffer move with it; a caller that needs them back keeps them
// (KeepRecord). Nothing is read before the first next().
#pragma once

#include <span>

#include "common/records/record_file.h"

namespace korv {

class KeyRange {
 public:
  // The entries whose first `parts` key values are those of `start` (all of them when
  // `parts` is 0); `start` may name more parts to begin further into the range.
  KeyRange(RecordFile& file, KeyRef key, std::span<const FieldValue> start, int parts = 0);

  // Reads the next entry of the range into the buffer; false at its end or on a fault.
  bool next();
  // After next() gave false: a fault, or done (the end of the range is no fault).
  const Result& status() const { return status_; }

 private:
  RecordFile& file_;
  Bookmark range_;
  int parts_;
  bool over_ = false;
  Result status_;
};

}  // namespace korv
