// String functions of the runtime. Texts are UTF-8 (utf8.h); widths and positions count
// characters, 1-based as the screens and reports count them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

// CLIP: the text without trailing blanks.
std::string_view clip(std::string_view text);

// SUB: `length` characters from 1-based `start`; whatever lies outside the text is dropped.
std::string_view sub(std::string_view text, int start, int length);

// The text cut or padded with blanks on the right to exactly `width` characters.
std::string fit(std::string_view text, int width);

// LEFT, RIGHT, CENTER: the text without its outer blanks, placed in `width` characters.
std::string left(std::string_view text, int width);
std::string right(std::string_view text, int width);
std::string center(std::string_view text, int width);

// CHR: the one-character text for a code point.
std::string chr(int code);

// OVER: `text` written over `line` from column `col` (from 1), the line growing with blanks as
// needed.
void overwrite(std::string& line, int col, std::string_view text);

// `count` copies of a text (a rule of box-drawing characters).
std::string repeat(std::string_view text, int count);

// A number in decimal, with leading zeros to `width` digits, as printf's %0Nd writes it (a
// step that dates and times take for every record they show, without a format string).
void appendZeroPadded(std::string& out, int64_t value, int width);

// The text with its leading and trailing blanks removed.
std::string_view trim(std::string_view text);

// The text in lines of at most `width` characters, broken at blanks (a word longer than a
// line is broken where the line ends); at least one line.
std::vector<std::string> wrapWords(std::string_view text, size_t width);

}  // namespace korv
