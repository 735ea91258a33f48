// The record buffer of a data file: every field of its layout in a place of its own (a text
// field as UTF-8, as many characters as it is wide; a number as the layout stores it), plus
// its memo, and typed views of single fields (HDR.DATE, LOC.NAME ...) that read and write it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/layout.h"

namespace korv {

class RecordBuffer {
 public:
  explicit RecordBuffer(const Layout& layout);
  RecordBuffer(const RecordBuffer&) = delete;
  RecordBuffer& operator=(const RecordBuffer&) = delete;

  const Layout& layout() const { return layout_; }
  const FieldDesc& field(int index) const { return layout_.fields[static_cast<size_t>(index)]; }
  int fieldCount() const { return static_cast<int>(layout_.fields.size()); }

  // The whole record as bytes, an image to keep and compare (the same values give the same
  // image), and the memo text (memo size characters).
  std::string_view bytes() const;
  void setBytes(std::string_view bytes);
  std::string_view memo() const { return memo_; }
  void setMemo(std::string_view text);

  // CLEAR: strings to blanks, numbers to zero, memo to blanks.
  void clear();

  // The bytes one field takes in a record image such as bytes() gives.
  std::string_view fieldBytes(std::string_view image, int index) const;
  std::string_view fieldBytes(int index) const { return fieldBytes(bytes(), index); }
  // Copies one field from a record image of the same layout.
  void copyField(std::string_view image, int index);

  // Access by field index. Text of a STRING field is its full width in characters, accents
  // composed (a longer text is cut at a character's end); numbers convert
  // as the runtime's assignment does (DECIMAL rounds to its decimals, integers truncate).
  std::string_view text(int index) const;
  void setText(int index, std::string_view text);
  double number(int index) const;
  void setNumber(int index, double value);
  int64_t integer(int index) const;  // SHORT, LONG, or a DECIMAL times 10^decimals
  void setInteger(int index, int64_t value);

 private:
  static constexpr int kLengthBytes = 2;
  static int placeSize(const FieldDesc& field);
  uint8_t* at(int index) { return data_.data() + offsets_[static_cast<size_t>(index)]; }
  const uint8_t* at(int index) const { return data_.data() + offsets_[static_cast<size_t>(index)]; }

  const Layout& layout_;
  std::vector<int> offsets_;
  std::vector<uint8_t> data_;
  std::vector<uint8_t> blank_;  // the image CLEAR gives
  std::string memo_;
};

// Typed views of one field. Assigning one view to another copies the value.
class FieldView {
 public:
  FieldView(RecordBuffer& record, int index) : record_(record), index_(index) {}
  int index() const { return index_; }
  const FieldDesc& desc() const { return record_.field(index_); }
  RecordBuffer& record() const { return record_; }

 protected:
  RecordBuffer& record_;
  const int index_;
};

class StringField : public FieldView {
 public:
  using FieldView::FieldView;
  StringField& operator=(std::string_view text) {
    record_.setText(index_, text);
    return *this;
  }
  StringField& operator=(const StringField& other) { return *this = std::string(other.value()); }

  std::string_view value() const { return record_.text(index_); }
  std::string str() const { return std::string(value()); }
  std::string_view clip() const;
  int width() const { return desc().digits; }
  bool empty() const { return clip().empty(); }
  operator std::string_view() const { return value(); }

  // Equal when equal after removing trailing blanks.
  friend bool operator==(const StringField& field, std::string_view text);
};

template <typename T>
class IntegerField : public FieldView {
 public:
  using FieldView::FieldView;
  IntegerField& operator=(int64_t value) {
    record_.setInteger(index_, value);
    return *this;
  }
  IntegerField& operator=(const IntegerField& other) { return *this = other.value(); }
  T value() const { return static_cast<T>(record_.integer(index_)); }
  operator T() const { return value(); }
};
using ShortField = IntegerField<int16_t>;
using LongField = IntegerField<int32_t>;
using TimeOfDayField = LongField;  // hundredths after midnight plus one, as stored

// A trip's date as its files keep it: the day number negated, so that every key holding it
// runs from the newest trip back. day() and setDay() are the date; the stored number (value(),
// operator=) is for copying it from record to record.
class TripDayField : public LongField {
 public:
  using LongField::LongField;
  using LongField::operator=;
  TripDayField& operator=(const TripDayField& other) {
    LongField::operator=(other);
    return *this;
  }
  int32_t day() const { return value() < 0 ? -value() : value(); }  // an edited file's positive number read as the day
  void setDay(int32_t day) { *this = -static_cast<int64_t>(day < 0 ? -day : day); }
  // The stored number as the keys hold it (negative), for a look-up by this trip.
  int32_t stored() const { return -day(); }
};

// A number of fish as DTLLOG.DAT keeps it: negated, so that the keys ending in it put the
// biggest catch first. fish() and setFish() are the number.
class CaughtField : public LongField {
 public:
  using LongField::LongField;
  using LongField::operator=;
  CaughtField& operator=(const CaughtField& other) {
    LongField::operator=(other);
    return *this;
  }
  int64_t fish() const { return value() < 0 ? -static_cast<int64_t>(value()) : value(); }
  void setFish(int64_t fish) { *this = fish < 0 ? fish : -fish; }
};

class RealField : public FieldView {
 public:
  using FieldView::FieldView;
  RealField& operator=(double value) {
    record_.setNumber(index_, value);
    return *this;
  }
  RealField& operator=(const RealField& other) { return *this = other.value(); }
  double value() const { return record_.number(index_); }
  operator double() const { return value(); }
};

class DecimalField : public FieldView {
 public:
  using FieldView::FieldView;
  DecimalField& operator=(double value) {
    record_.setNumber(index_, value);
    return *this;
  }
  DecimalField& operator=(const DecimalField& other) {
    record_.setInteger(index_, other.scaled());
    return *this;
  }
  double value() const { return record_.number(index_); }
  int64_t scaled() const { return record_.integer(index_); }
  operator double() const { return value(); }
};

// The memo of a record, also seen as lines of a fixed width (REM:REMARK_LINE).
class MemoField {
 public:
  explicit MemoField(RecordBuffer& record) : record_(record) {}
  MemoField& operator=(std::string_view text) {
    record_.setMemo(text);
    return *this;
  }
  MemoField& operator=(const MemoField& other) { return *this = std::string(other.value()); }
  std::string_view value() const { return record_.memo(); }
  int size() const { return record_.layout().memo.size; }

  // Line n (1-based) of `width` characters.
  std::string_view line(int n, int width) const;
  void setLine(int n, int width, std::string_view text);

 private:
  RecordBuffer& record_;
};

}  // namespace korv
