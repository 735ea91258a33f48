// DECIMAL i.f in the record buffer: signed packed decimal in (i+f+2)/2 bytes.
// The first nibble is the sign (0 positive, 0xD negative), then the digits, most
// significant first; unused leading digit nibbles are 0.
#pragma once

#include <cstdint>

namespace korv {

// The value times 10^decimals.
int64_t decodePacked(const uint8_t* bytes, int size);

// Stores a value times 10^decimals; a value beyond `digits` digits is held at the largest one.
void encodePacked(uint8_t* bytes, int size, int digits, int64_t scaled);

}  // namespace korv
