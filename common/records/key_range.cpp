/*
 * Walks key entries in one of two ways behind the same next(): by moving the file's own position
 * and testing each entry against a bookmark of the start values, or by stepping through rows while
 * the file's state is kept aside and put back at the end. Once a walk is over it stays over.
 */
#include "common/records/key_range.h"

#include <utility>

namespace korv {

KeyRange::KeyRange(RecordFile& file, KeyRef key, std::span<const FieldValue> start, int parts)
    : file_(file), parts_(parts == 0 ? static_cast<int>(start.size()) : parts) {
  file_.clear();
  file_.setFields(start);
  // The bookmark is taken while the buffer still holds the start values, before any entry is read
  // over them.
  range_ = file_.bookmark(key);
  file_.setAt(key, static_cast<int>(start.size()));
}

KeyRange::KeyRange(RecordFile& file, KeyRef key, std::span<const FieldValue> leading, const ReadOptions& options)
    : file_(file), kept_(std::make_unique<KeepRecord>(file)) {
  rows_.emplace(file.rowsOf(key, leading, options.within, options.fields, options.order));
}

KeyRange::KeyRange(RecordFile& file, RecordFile::Rows rows) : file_(file), kept_(std::make_unique<KeepRecord>(file)) {
  rows_.emplace(std::move(rows));
}

KeyRange KeyRange::withWords(RecordFile& file, std::string_view query, std::span<const int> fields) {
  return KeyRange(file, file.rowsWithWords(query, fields));
}

KeyRange::KeyRange(KeyRange&& other) noexcept
    : file_(other.file_),
      range_(std::move(other.range_)),
      parts_(other.parts_),
      over_(other.over_),
      status_(std::move(other.status_)),
      rows_(std::move(other.rows_)),
      kept_(std::move(other.kept_)) {
  // A moved-from optional still holds a value, so it is emptied here.
  other.rows_.reset();
}

// kept_ is declared after rows_, so default destruction would release it first; the explicit
// resets reverse that.
KeyRange::~KeyRange() {
  rows_.reset();  // the statement (and its read) ends before the file is put back
  kept_.reset();
}

bool KeyRange::next() {
  if (over_) return false;
  if (rows_) {
    if (rows_->next()) return true;
    over_ = true;
    status_ = rows_->status();
    return false;
  }
  const Result read = file_.next();
  if (!read) {
    over_ = true;
    // A read that fails without a fault is just the end, so status_ stays as it was.
    if (read.fault()) status_ = read;
    return false;
  }
  if (!file_.positionWithin(range_, parts_)) {
    over_ = true;
    return false;
  }
  return true;
}

const std::string& KeyRange::marked() const {
  static const std::string kNone;
  return rows_ ? rows_->marked() : kNone;
}

}  // namespace korv
