/*
 * Cuts, pads, places and wraps text, measuring it in characters rather than bytes. clip and trim
 * return views into the caller's text, which must outlive them; the placing functions trim first
 * and build new strings, leaving the cut or the padding on the right to fit. In sub, fit and
 * overwrite, pure ASCII is handled by byte index and other text goes through the utf8 functions. A
 * change to one path has to be matched in the other.
 */
#include "common/values/text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "common/values/utf8.h"

namespace korv {

std::string_view clip(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

std::string_view trim(std::string_view text) {
  const auto begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return clip(text.substr(begin));
}

std::string_view sub(std::string_view text, int start, int length) {
  if (length <= 0) return {};
  // The end is worked out before the start is clamped, so positions before the text use up length:
  // start 0 with length 2 spans -1 to 1 and yields one character.
  long first = start - 1L;
  long last = first + length;  // one past the end
  first = std::max(first, 0L);
  if (first >= last) return {};
  if (utf8::isAscii(text)) {
    last = std::min(last, static_cast<long>(text.size()));
    // A start beyond the text must stop here, because substr throws when its position is past the
    // end.
    if (first >= last) return {};
    return text.substr(static_cast<size_t>(first), static_cast<size_t>(last - first));
  }
  return utf8::slice(text, static_cast<size_t>(first), static_cast<size_t>(last - first));
}

std::string fit(std::string_view text, int width) {
  if (width <= 0) return {};
  if (utf8::isAscii(text)) {  // a byte a character
    std::string out(text.substr(0, std::min(text.size(), static_cast<size_t>(width))));
    out.resize(static_cast<size_t>(width), ' ');
    return out;
  }
  const std::string_view kept = text.substr(0, utf8::offsetOf(text, static_cast<size_t>(width)));
  std::string out(kept);
  // kept has at most width characters, so this unsigned subtraction cannot wrap around.
  out.append(static_cast<size_t>(width) - utf8::length(kept), ' ');
  return out;
}

std::string left(std::string_view text, int width) { return fit(trim(text), width); }

std::string right(std::string_view text, int width) {
  const std::string_view core = trim(text);
  if (width <= 0) return {};
  const size_t cells = utf8::length(core);
  // A text too long for its place loses its end, even when aligned to the right.
  if (cells >= static_cast<size_t>(width)) return fit(core, width);
  return std::string(static_cast<size_t>(width) - cells, ' ') + std::string(core);
}

std::string center(std::string_view text, int width) {
  const std::string_view core = trim(text);
  if (width <= 0) return {};
  const size_t cells = utf8::length(core);
  if (cells >= static_cast<size_t>(width)) return fit(core, width);
  const size_t leading = (static_cast<size_t>(width) - cells) / 2;
  return fit(std::string(leading, ' ') + std::string(core), width);
}

std::string chr(int code) { return code < 0x80 ? std::string(1, static_cast<char>(code)) : utf8::encode(static_cast<char32_t>(code)); }

void overwrite(std::string& line, int col, std::string_view text) {
  const auto at = static_cast<size_t>(std::max(col, 1) - 1);
  if (utf8::isAscii(line) && utf8::isAscii(text)) {
    // Without this growth, replace would throw for a column beyond the end of the line.
    if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
    line.replace(at, text.size(), text);
    return;
  }
  // The new characters may take more or fewer bytes than those they cover, so the exchange is done
  // on code points.
  std::u32string cells = utf8::toU32(line);
  const std::u32string written = utf8::toU32(text);
  if (cells.size() < at + written.size()) cells.resize(at + written.size(), U' ');
  cells.replace(at, written.size(), written);
  line = utf8::fromU32(cells);
}

std::string repeat(std::string_view text, int count) {
  std::string out;
  out.reserve(text.size() * static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

void appendZeroPadded(std::string& out, int64_t value, int width) {
  char digits[24];
  // Negating as unsigned gives the right magnitude even for the smallest int64_t, which has no
  // positive counterpart.
  const auto written =
      std::to_chars(digits, digits + sizeof digits, value < 0 ? -static_cast<uint64_t>(value) : static_cast<uint64_t>(value));
  const int count = static_cast<int>(written.ptr - digits);
  if (value < 0) out += '-';
  out.append(static_cast<size_t>(std::max(width - count - (value < 0 ? 1 : 0), 0)), '0');
  out.append(digits, written.ptr);
}

std::vector<std::string> wrapWords(std::string_view text, size_t width) {
  std::vector<std::string> lines(1);
  std::vector<size_t> cells(1, 0);  // characters on each line
  if (width == 0) return {std::string(text)};
  for (std::string_view rest = trim(text); !rest.empty();) {
    const size_t end = rest.find(' ');
    std::string_view word = rest.substr(0, end);
    // Trimming the remainder makes a run of blanks count as one break.
    rest = end == std::string_view::npos ? std::string_view() : trim(rest.substr(end));
    while (!word.empty()) {
      std::string& line = lines.back();
      size_t& used = cells.back();
      const size_t wordCells = utf8::length(word);
      const size_t room = line.empty() ? width : (used + 1 < width ? width - used - 1 : 0);
      if (wordCells <= room) {
        line += (line.empty() ? "" : " ") + std::string(word);
        // line already holds the word by now, so used tells whether a blank went in before it.
        used += (used == 0 ? 0 : 1) + wordCells;
        word = {};
      } else if (line.empty()) {
        const size_t cut = utf8::offsetOf(word, width);
        line = std::string(word.substr(0, cut));
        used = utf8::length(line);
        word.remove_prefix(cut);
      } else {
        // The word stays pending and is tried again on the new, empty line.
        lines.emplace_back();
        cells.push_back(0);
      }
    }
  }
  return lines;
}

}  // namespace korv
