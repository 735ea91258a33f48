// Code page 437, the character set of a PC printer: the raw printer's bytes and the box
// drawing the PDF pages draw as lines. Text inside the program is UTF-8 (utf8.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korv::cp437 {

// Unicode code point shown for a CP437 byte (0 maps to U+2400 so the map is one-to-one).
char32_t toUnicode(uint8_t byte);

// The CP437 byte for a code point, if the code page has it.
std::optional<uint8_t> fromUnicode(char32_t codePoint);

// A UTF-8 text in CP437 bytes: a character the code page lacks as its nearest ASCII letter
// ("Ø" as "O", "ł" as "l", "Ś" as "S"), or '?'; `substituted` counts them.
std::string encode(std::string_view utf8Text, int* substituted = nullptr);
char nearestAscii(char32_t codePoint);

}  // namespace korv::cp437
