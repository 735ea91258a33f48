/*
 * Keeps one record as a single block of bytes plus a memo string, and converts values on their way
 * in and out. The constructor fixes each field's offset from the layout, and the accessors then
 * find a field by its index through those offsets. Number, text and integer access lean on each
 * other: a DECIMAL goes through its scaled integer, a text field's number through its characters.
 * Writes keep the unused bytes of a text's place at zero, which lets whole images be compared byte
 * by byte. The field and memo views at the end add only blank-insensitive comparison and line
 * arithmetic.
 */
#include "common/records/record_buffer.h"

#include <cmath>
#include <cstring>

#include "common/records/packed_decimal.h"
#include "common/values/numbers.h"
#include "common/values/text.h"
#include "common/values/utf8.h"

namespace korv {
namespace {

// Exact up to an exponent of 18, the largest power of ten an int64_t holds.
int64_t powerOfTen(int exponent) {
  int64_t value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

// Copied bytewise because places follow each other without padding: after a three-byte DECIMAL a
// LONG may start at an odd address.
template <typename T>
T load(const uint8_t* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

template <typename T>
void store(uint8_t* p, T value) {
  std::memcpy(p, &value, sizeof value);
}

}  // namespace

// A text field's place in the buffer: its length in bytes, then its UTF-8 text (as many
// characters as the field is wide, blank-padded; up to four bytes each), then zeros. The
// place of a number is the bytes of the layout's own record.
int RecordBuffer::placeSize(const FieldDesc& field) { return field.isText() ? kLengthBytes + 4 * field.digits : field.size(); }

// The layout is kept by reference, so it must outlive the buffer.
RecordBuffer::RecordBuffer(const Layout& layout) : layout_(layout), memo_(static_cast<size_t>(layout.memo.size), ' ') {
  offsets_.reserve(layout.fields.size());
  int offset = 0;
  for (const FieldDesc& f : layout.fields) {
    offsets_.push_back(offset);
    offset += placeSize(f);
  }
  data_.assign(static_cast<size_t>(offset), 0);
  for (int i = 0; i < fieldCount(); ++i) {
    if (field(i).isText()) {
      setText(i, {});
    } else {
      setInteger(i, 0);
    }
  }
  // Taken only after the fields are set, since a blank text is not all zeros: one of width 3 is
  // the length 3, three blanks and nine zeros.
  blank_ = data_;
}

std::string_view RecordBuffer::bytes() const { return {reinterpret_cast<const char*>(data_.data()), data_.size()}; }

// The image must come from the same layout, as the text lengths are taken from it. The memo is not
// part of it and stays as it was.
void RecordBuffer::setBytes(std::string_view bytes) { std::memcpy(data_.data(), bytes.data(), std::min(bytes.size(), data_.size())); }

// Composed before fitting, so that a letter and its separate accent count as one character of the
// memo's size.
void RecordBuffer::setMemo(std::string_view text) { memo_ = fit(utf8::composed(text), layout_.memo.size); }

void RecordBuffer::clear() {
  std::memcpy(data_.data(), blank_.data(), data_.size());
  memo_.assign(static_cast<size_t>(layout_.memo.size), ' ');
}

std::string_view RecordBuffer::fieldBytes(std::string_view image, int index) const {
  return image.substr(static_cast<size_t>(offsets_[static_cast<size_t>(index)]), static_cast<size_t>(placeSize(field(index))));
}

void RecordBuffer::copyField(std::string_view image, int index) {
  const std::string_view source = fieldBytes(image, index);
  std::memcpy(at(index), source.data(), source.size());
}

std::string_view RecordBuffer::text(int index) const {
  const uint8_t* place = at(index);
  return {reinterpret_cast<const char*>(place + kLengthBytes), load<uint16_t>(place)};
}

void RecordBuffer::setText(int index, std::string_view text) {
  const FieldDesc& f = field(index);
  if (!f.isText()) {
    setNumber(index, std::atof(std::string(trim(text)).c_str()));
    return;
  }
  uint8_t* place = at(index);
  uint8_t* bytes = place + kLengthBytes;
  const size_t before = load<uint16_t>(place);  // the bytes after a text are zeros: only these can be taken
  size_t length = 0;
  if (utf8::isAscii(text)) {  // most texts: a byte a character
    length = std::min(text.size(), static_cast<size_t>(f.digits));
    if (length > 0) std::memcpy(bytes, text.data(), length);  // an empty view may point nowhere
    std::memset(bytes + length, ' ', static_cast<size_t>(f.digits) - length);
    length = static_cast<size_t>(f.digits);
  } else {
    const std::string kept = fit(utf8::composed(text), f.digits);
    length = kept.size();
    std::memcpy(bytes, kept.data(), length);
  }
  // Writing "Erie" over "ØRRET" in a field of width 5 goes from 6 bytes to 5; the leftover byte is
  // zeroed, or equal records would give different images.
  if (before > length) std::memset(bytes + length, 0, before - length);
  store(place, static_cast<uint16_t>(length));
}

double RecordBuffer::number(int index) const {
  const FieldDesc& f = field(index);
  switch (f.type) {
    case FieldType::Real: return load<double>(at(index));
    case FieldType::Decimal: return static_cast<double>(integer(index)) / static_cast<double>(powerOfTen(f.decimals));
    case FieldType::String: return std::atof(std::string(trim(text(index))).c_str());
    default: return static_cast<double>(integer(index));
  }
}

void RecordBuffer::setNumber(int index, double value) {
  const FieldDesc& f = field(index);
  switch (f.type) {
    case FieldType::Real: store(at(index), value); return;
    case FieldType::Decimal:
      // With two decimals, 12.346 becomes 1234.6 and is stored as 1235.
      setInteger(index, static_cast<int64_t>(roundScaled(value * static_cast<double>(powerOfTen(f.decimals)))));
      return;
    case FieldType::String: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%g", value);
      setText(index, buf);
      return;
    }
    default: setInteger(index, static_cast<int64_t>(value)); return;
  }
}

int64_t RecordBuffer::integer(int index) const {
  const FieldDesc& f = field(index);
  switch (f.type) {
    case FieldType::Short: return load<int16_t>(at(index));
    case FieldType::Long: return load<int32_t>(at(index));
    case FieldType::Decimal: return decodePacked(at(index), f.size());
    case FieldType::Real: return static_cast<int64_t>(load<double>(at(index)));
    case FieldType::String: return static_cast<int64_t>(number(index));
  }
  return 0;
}

// A DECIMAL takes the value already scaled and is held at its largest number, while a SHORT keeps
// the low 16 bits: 70000 is stored as 4464.
void RecordBuffer::setInteger(int index, int64_t value) {
  const FieldDesc& f = field(index);
  switch (f.type) {
    case FieldType::Short: store(at(index), static_cast<int16_t>(value)); return;
    case FieldType::Long: store(at(index), static_cast<int32_t>(value)); return;
    case FieldType::Decimal: encodePacked(at(index), f.size(), f.digits + f.decimals, value); return;
    case FieldType::Real: store(at(index), static_cast<double>(value)); return;
    case FieldType::String: setText(index, std::to_string(value)); return;
  }
}

std::string_view StringField::clip() const { return korv::clip(value()); }

bool operator==(const StringField& field, std::string_view text) { return field.clip() == korv::clip(text); }

std::string_view MemoField::line(int n, int width) const { return sub(value(), (n - 1) * width + 1, width); }

void MemoField::setLine(int n, int width, std::string_view text) {
  const std::string_view memo = value();  // always its size in characters
  const size_t start = static_cast<size_t>((n - 1) * width);
  const size_t cells = static_cast<size_t>(size());
  // A line past the memo's end is ignored, and so is n below 1, whose negative start turns into a
  // huge size_t.
  if (start >= cells) return;
  const size_t from = utf8::offsetOf(memo, start);
  const size_t to = from + utf8::offsetOf(memo.substr(from), static_cast<size_t>(width));
  const std::string line = fit(text, static_cast<int>(std::min(static_cast<size_t>(width), cells - start)));
  record_.setMemo(std::string(memo.substr(0, from)) + line + std::string(memo.substr(to)));
}

}  // namespace korv
