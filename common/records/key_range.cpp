#include "common/records/key_range.h"

namespace korv {

KeyRange::KeyRange(RecordFile& file, KeyRef key, std::span<const FieldValue> start, int parts)
    : file_(file), parts_(parts == 0 ? static_cast<int>(start.size()) : parts) {
  file_.clear();
  file_.setFields(start);
  range_ = file_.bookmark(key);
  file_.setAt(key, static_cast<int>(start.size()));
}

bool KeyRange::next() {
  if (over_) return false;
  const Result read = file_.next();
  if (!read) {
    over_ = true;
    if (read.fault()) status_ = read;
    return false;
  }
  if (!file_.positionWithin(range_, parts_)) {
    over_ = true;
    return false;
  }
  return true;
}

}  // namespace korv
