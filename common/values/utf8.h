// UTF-8, the character set of every text the program holds, stores and shows. A screen cell
// holds one character; a text's width is its number of characters (code points) once its
// accents are composed (NFC). Characters that would not take exactly one cell (wide CJK
// letters and emoji, accents left over with nothing to sit on, control characters) are not
// kept: the keyboard refuses them and imports name them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korv::utf8 {

// The code point at byte `at`, moving `at` past it; a malformed byte reads as U+FFFD.
char32_t decode(std::string_view text, size_t& at);
void append(std::string& out, char32_t codePoint);
std::string encode(char32_t codePoint);
std::u32string toU32(std::string_view text);
std::string fromU32(std::u32string_view text);

bool isAscii(std::string_view text);
// Where the first byte that is not part of well-formed UTF-8 stands, if any.
std::optional<size_t> firstMalformed(std::string_view text);
inline bool isValid(std::string_view text) { return !firstMalformed(text); }
// Characters in the text (the cells it takes); a malformed byte counts as one, as decode reads it.
size_t length(std::string_view text);
// The byte where character `n` (0-based) starts; the text's size when it has no more.
size_t offsetOf(std::string_view text, size_t n);
// `count` characters from character `first` (0-based); what lies outside is dropped.
std::string_view slice(std::string_view text, size_t first, size_t count);

// The text with its accents composed (NFC), as it is kept; malformed bytes become U+FFFD.
std::string composed(std::string_view text);
// Whether the text begins with this character, case aside (a menu's or a choice's first letter).
bool startsWithLetter(std::string_view text, char32_t letter);

// The text with its accents apart (NFD): a letter, then its accents.
std::string decomposed(std::string_view text);
// The upper case of the composed text (Unicode's full mapping: "ß" becomes "SS").
std::string upper(std::string_view text);
char32_t upper(char32_t codePoint);  // one character's own capital, or itself

// A letter and an accent typed after it as one character ("e" and U+0301 as "é"), if there is one.
std::optional<char32_t> combined(char32_t base, char32_t accent);

// Cells a character takes on the screen: 1, 2 (wide), 0 (an accent that combines), -1 (control).
int cells(char32_t codePoint);
// The first character of the text that cannot be kept in a cell of its own, if any.
std::optional<char32_t> firstUnkeepable(std::string_view text);
// Its name for a message: "U+00D8 "Ø"", the character only when it fits a cell ("U+4E2D").
std::string describe(char32_t codePoint);

}  // namespace korv::utf8
