// Code page 437: the character set of every text the system stores and shows.
// Texts inside the program are std::string holding CP437 bytes; conversion to and
// from Unicode happens only at the edges (terminal, SQLite text columns, files).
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

// Whole-string conversions. fromUtf8 drops code points CP437 lacks and malformed bytes.
std::string toUtf8(std::string_view cp437Text);
std::string fromUtf8(std::string_view utf8Text);
// Whether every byte is printable ASCII, the same in UTF-8 and in CP437.
bool isPrintableAscii(std::string_view text);

// Appends one code point to a UTF-8 string.
void appendUtf8(std::string& out, char32_t codePoint);

// Upper-case form used by keys and comparisons: ASCII letters, the accented letters
// that have a capital in the code page, and accented letters without one to their base letter.
uint8_t upper(uint8_t byte);
std::string upper(std::string_view text);

}  // namespace korv::cp437
