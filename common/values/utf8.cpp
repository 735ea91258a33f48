/*
 * Decodes, encodes, measures and normalizes UTF-8 text. decode is the one place that judges bytes;
 * length, offsetOf, slice, toU32 and firstMalformed all step through it, so they agree on where a
 * character starts, malformed bytes included. Normalization, capitals beyond ASCII and cell widths
 * come from libunistring, whose allocated results pass through taken. Pure ASCII skips the library
 * where it can, since normalization leaves it unchanged.
 */
#include "common/values/utf8.h"

#include <unicase.h>
#include <uninorm.h>
#include <uniwidth.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace korv::utf8 {
namespace {

// libunistring allocates its results with malloc, so they must go back through free, not delete.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

// A libunistring result as a string (the call allocates it; nullptr when it fails).
std::string taken(uint8_t* result, size_t length, std::string_view fallback) {
  if (result == nullptr) return std::string(fallback);
  // Ownership is taken before the string is built, so the buffer is released even if that
  // allocation throws.
  std::unique_ptr<uint8_t, FreeDeleter> owned(result);
  return std::string(reinterpret_cast<const char*>(result), length);
}

const uint8_t* bytesOf(std::string_view text) { return reinterpret_cast<const uint8_t*>(text.data()); }

}  // namespace

// The caller must keep at below text.size(). Each call moves at by at least one byte, which is
// what lets the loops over a text end.
char32_t decode(std::string_view text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  // 0xC0 and 0xC1 could only start overlong forms, and 0xF5 upward would exceed U+10FFFF, so
  // neither range counts as a lead byte.
  const int extra = lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2 : lead >= 0xF0 && lead <= 0xF4 ? 3 : -1;
  if (extra < 0 || at + static_cast<size_t>(extra) >= text.size()) {
    ++at;
    return U'\uFFFD';
  }
  // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three following
  // bytes. For C3 A9, 3 shifted by six plus 0x29 gives U+00E9.
  char32_t cp = lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    const unsigned char next = byte(at + static_cast<size_t>(i));
    if ((next & 0xC0) != 0x80) {
      // Only the lead byte is passed over, so a valid character right after it is still read.
      ++at;
      return U'\uFFFD';
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  // The smallest code point each length may carry; a lower one is an overlong form, such as E0 80
  // 80 for zero.
  const char32_t least[] = {0, 0x80, 0x800, 0x10000};
  if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++at;
    return U'\uFFFD';
  }
  at += static_cast<size_t>(extra) + 1;
  return cp;
}

void append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // U+0142 splits into 5 and 2, giving the bytes C5 82.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string encode(char32_t cp) {
  std::string out;
  append(out, cp);
  return out;
}

std::u32string toU32(std::string_view text) {
  std::u32string out;
  // A character takes at least one byte, so the byte count is room enough.
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) out += decode(text, at);
  return out;
}

std::string fromU32(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) append(out, c);
  return out;
}

bool isAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::optional<size_t> firstMalformed(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t before = at;
    // A U+FFFD that really stands in the text has the bytes EF BF BD and is well formed; any other
    // source of it is decode's mark for a bad byte.
    if (decode(text, at) == U'\uFFFD' && text.substr(before, at - before) != "\xEF\xBF\xBD") return before;
  }
  return std::nullopt;
}

size_t length(std::string_view text) {
  size_t count = 0;
  for (size_t at = 0; at < text.size(); ++count) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
    } else {
      decode(text, at);  // as decode counts: a malformed byte is a character of its own
    }
  }
  return count;
}

size_t offsetOf(std::string_view text, size_t n) {
  size_t at = 0;
  for (size_t i = 0; i < n && at < text.size(); ++i) decode(text, at);
  return at;
}

std::string_view slice(std::string_view text, size_t first, size_t count) {
  const size_t from = offsetOf(text, first);
  const std::string_view rest = text.substr(from);
  // The second offset is counted from the start of rest, not of text.
  return rest.substr(0, offsetOf(rest, count));
}

std::string composed(std::string_view text) {
  if (isAscii(text)) return std::string(text);
  // Malformed bytes (a file written by another program) become U+FFFD first: what is kept is
  // always UTF-8.
  const std::string valid = isValid(text) ? std::string(text) : fromU32(toU32(text));
  size_t length = 0;
  uint8_t* result = u8_normalize(UNINORM_NFC, bytesOf(valid), valid.size(), nullptr, &length);
  return taken(result, length, valid);
}

bool startsWithLetter(std::string_view text, char32_t letter) {
  if (text.empty()) return false;
  size_t at = 0;
  // Both sides take the one-to-one capital, so a letter whose full mapping is longer is still
  // compared as a single character.
  return upper(decode(text, at)) == upper(letter);
}

std::string decomposed(std::string_view text) {
  if (isAscii(text)) return std::string(text);
  size_t length = 0;
  uint8_t* result = u8_normalize(UNINORM_NFD, bytesOf(text), text.size(), nullptr, &length);
  return taken(result, length, text);
}

std::string upper(std::string_view text) {
  if (isAscii(text)) {
    std::string out(text);
    for (char& c : out) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
  }
  size_t length = 0;
  // The null language asks for the mapping that suits no language in particular, and the result is
  // composed in the same call.
  uint8_t* result = u8_toupper(bytesOf(text), text.size(), nullptr, UNINORM_NFC, nullptr, &length);
  return taken(result, length, text);
}

char32_t upper(char32_t cp) {
  if (cp < 0x80) return cp >= U'a' && cp <= U'z' ? cp - U'a' + U'A' : cp;
  return static_cast<char32_t>(uc_toupper(static_cast<ucs4_t>(cp)));
}

std::optional<char32_t> combined(char32_t base, char32_t accent) {
  const std::u32string one = toU32(composed(encode(base) + encode(accent)));
  // A pair with no composed form stays two characters, as "q" with a caron does.
  if (one.size() != 1) return std::nullopt;
  return one[0];
}

int cells(char32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return 1;
  if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return -1;
  // The encoding name matters: under the older East Asian ones uc_width counts characters of
  // ambiguous width as two cells.
  return uc_width(static_cast<ucs4_t>(cp), "UTF-8");
}

std::optional<char32_t> firstUnkeepable(std::string_view text) {
  if (isAscii(text)) {
    for (const char c : text) {
      if (c < 0x20 || c == 0x7F) return static_cast<char32_t>(c);
    }
    return std::nullopt;
  }
  // Composing first lets a letter typed with a separate accent pass; only an accent left over is
  // then found.
  const std::string kept = composed(text);
  for (size_t at = 0; at < kept.size();) {
    const char32_t cp = decode(kept, at);
    if (cells(cp) != 1) return cp;
  }
  return std::nullopt;
}

std::string describe(char32_t cp) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
  return cells(cp) != 1 ? std::string(code) : std::string(code) + " \"" + encode(cp) + "\"";
}

}  // namespace korv::utf8
