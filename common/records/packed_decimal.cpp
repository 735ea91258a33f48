/*
 * Converts between a scaled integer and sign-first packed decimal, addressing the bytes as a row
 * of nibbles with the high half first.
 */
#include "common/records/packed_decimal.h"

namespace korv {
namespace {

constexpr uint8_t kNegative = 0xD;

int nibble(const uint8_t* bytes, int index) {
  const uint8_t b = bytes[index / 2];
  return index % 2 == 0 ? b >> 4 : b & 0xF;
}

void setNibble(uint8_t* bytes, int index, int value) {
  uint8_t& b = bytes[index / 2];
  b = index % 2 == 0 ? static_cast<uint8_t>((b & 0x0F) | (value << 4)) : static_cast<uint8_t>((b & 0xF0) | value);
}

}  // namespace

int64_t decodePacked(const uint8_t* bytes, int size) {
  int64_t value = 0;
  // Nibble 0 is the sign, so digits start at 1.
  for (int i = 1; i < size * 2; ++i) value = value * 10 + (nibble(bytes, i) % 10);
  return nibble(bytes, 0) == kNegative ? -value : value;
}

void encodePacked(uint8_t* bytes, int size, int digits, int64_t scaled) {
  int64_t limit = 1;
  // Stopping at 18 keeps the limit within int64_t.
  for (int i = 0; i < digits && i < 18; ++i) limit *= 10;
  const bool negative = scaled < 0;
  // Negating as unsigned gives even the lowest int64_t a magnitude.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
  if (magnitude >= static_cast<uint64_t>(limit)) magnitude = static_cast<uint64_t>(limit - 1);
  for (int i = 0; i < size; ++i) bytes[i] = 0;
  // A zero is stored with the positive sign, so it has one form.
  setNibble(bytes, 0, negative && magnitude != 0 ? kNegative : 0);
  for (int i = size * 2 - 1; i >= 1; --i) {
    setNibble(bytes, i, static_cast<int>(magnitude % 10));
    magnitude /= 10;
  }
}

}  // namespace korv
