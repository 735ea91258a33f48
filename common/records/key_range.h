// A walk over the entries of a key whose leading parts have given values, pulled one at a
// time in key order:
//
//   KeyRange catches(DTL, DTL.AREA_KEY, {{F::LOCATION, "Erie"}});
//   while (catches.next()) { ... the catch is in the buffer ... }
//   if (catches.status().fault()) ...
//
// The whole record is read into the buffer, and the file's position and buffer move with it;
// a caller that needs them back keeps them (KeepRecord). Nothing is read before the first
// next().
//
// With ReadOptions it is a long pass that reads a few fields: only those are read (the
// others stay blank; pointer() is the record's), optionally only the entries whose next key
// part lies in a range of numbers, in one statement from start to end; the file's own
// position is not used, and its buffer and position are as they were once the range is gone.
// KeyRange::withWords walks, in record order, the records whose words match a full-text query.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "common/records/record_file.h"

namespace korv {

struct ReadOptions {
  std::span<const int> fields;                    // the fields read into the buffer
  std::optional<RecordFile::NumberRange> within;  // the key part after the leading ones, in [low, high]
  // Key order, record order, or (Fastest) whichever reads the range fastest, for a pass whose
  // result does not depend on the order it meets the records in.
  RecordFile::RowOrder order = RecordFile::RowOrder::Key;
};

class KeyRange {
 public:
  // The entries whose first `parts` key values are those of `start` (all of them when
  // `parts` is 0); `start` may name more parts to begin further into the range.
  KeyRange(RecordFile& file, KeyRef key, std::span<const FieldValue> start, int parts = 0);
  // The entries whose key begins with the values of `leading`, reading only `options.fields`.
  KeyRange(RecordFile& file, KeyRef key, std::span<const FieldValue> leading, const ReadOptions& options);
  // The records whose words match `query` (RecordFile::rowsWithWords), reading only `fields`;
  // marked() gives each one's words with those found between the bytes 1 and 2.
  static KeyRange withWords(RecordFile& file, std::string_view query, std::span<const int> fields);
  ~KeyRange();
  KeyRange(KeyRange&&) noexcept;
  KeyRange(const KeyRange&) = delete;
  KeyRange& operator=(const KeyRange&) = delete;

  // Reads the next entry of the range into the buffer; false at its end or on a fault.
  bool next();
  // After next() gave false: a fault, or done (the end of the range is no fault).
  const Result& status() const { return status_; }
  const std::string& marked() const;

 private:
  KeyRange(RecordFile& file, RecordFile::Rows rows);

  RecordFile& file_;
  Bookmark range_;
  int parts_ = 0;
  bool over_ = false;
  Result status_;
  std::optional<RecordFile::Rows> rows_;
  std::unique_ptr<KeepRecord> kept_;  // a pass of ReadOptions leaves the file as it found it
};

}  // namespace korv
