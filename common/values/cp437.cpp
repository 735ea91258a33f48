/*
 * Converts text between CP437 bytes and UTF-8, and folds CP437 text to upper case. kUnicode is the
 * one source for both directions: toUnicode() indexes it, and fromUnicode() searches a map built
 * from it on first use. Whole strings go one character at a time through decodeUtf8() or
 * appendUtf8(), unless they are printable ASCII, which is copied as it is. Bytes below 0x20 count
 * as glyphs, not as control codes, so a line feed byte becomes U+25D9 in UTF-8.
 */
#include "common/values/cp437.h"

#include <array>
#include <unordered_map>

namespace korv::cp437 {
namespace {

// Glyphs of the 256 codes, as the PC display shows them.
constexpr std::array<char16_t, 256> kUnicode = {
    0x2400, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Upper-case form per code: letters without a capital in the code page fold to their base letter.
constexpr std::array<uint8_t, 256> makeUpperTable() {
  // The table starts as the identity, so a byte without a fold, such as a digit or a box-drawing
  // code, is its own upper case.
  std::array<uint8_t, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<uint8_t>(c - 'a' + 'A');
  // Accented letters whose capital is in the code page map to it: 0x82 (é) gives 0x90 (É). The
  // others lose the accent: 0x83 (â) gives a plain 'A'. The change is one byte for one byte, so a
  // text keeps its length.
  constexpr std::pair<uint8_t, uint8_t> kFolds[] = {
      {0x81, 0x9A}, {0x82, 0x90}, {0x83, 'A'}, {0x84, 0x8E}, {0x85, 'A'},  {0x86, 0x8F}, {0x87, 0x80}, {0x88, 'E'}, {0x89, 'E'},
      {0x8A, 'E'},  {0x8B, 'I'},  {0x8C, 'I'}, {0x8D, 'I'},  {0x91, 0x92}, {0x93, 'O'},  {0x94, 0x99}, {0x95, 'O'}, {0x96, 'U'},
      {0x97, 'U'},  {0x98, 'Y'},  {0xA0, 'A'}, {0xA1, 'I'},  {0xA2, 'O'},  {0xA3, 'U'},  {0xA4, 0xA5},
  };
  for (auto [lower, upperCase] : kFolds) table[lower] = upperCase;
  return table;
}
constexpr std::array<uint8_t, 256> kUpper = makeUpperTable();

const std::unordered_map<char32_t, uint8_t>& reverseMap() {
  // Built once, on the first call, and deliberately kept on the heap without a delete, so it
  // remains usable while other static objects are being destroyed at exit.
  static const auto* map = [] {
    auto* m = new std::unordered_map<char32_t, uint8_t>();
    for (int i = 0; i < 256; ++i) m->emplace(kUnicode[i], static_cast<uint8_t>(i));
    return m;
  }();
  return *map;
}

// Decodes one UTF-8 sequence at text[pos]; returns the code point and advances pos.
// Malformed input yields U+FFFD and skips one byte.
char32_t decodeUtf8(std::string_view text, size_t& pos) {
  // The cast matters where char is signed: a byte of 0x80 or more would otherwise turn negative
  // and spoil the shifts and comparisons below.
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(pos);
  // The high bits of the lead byte give the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3,
  // 11110xxx is 4. Anything else, such as a stray continuation byte, gives 0. The caller must pass
  // pos below text.size().
  int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  // A sequence cut off by the end of the text is rejected here, before the loop could read past
  // it.
  if (length == 0 || pos + length > text.size()) {
    ++pos;
    return 0xFFFD;
  }
  // The mask strips the length bits from the lead byte. For é, the bytes C3 A9, it leaves 0x03;
  // the loop then computes (0x03 << 6) | 0x29 = 0xE9.
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const uint8_t next = byte(pos + i);
    if ((next & 0xC0) != 0x80) {
      // Only the lead byte is skipped, so the byte that broke the sequence is examined again as a
      // possible start: C3 41 gives U+FFFD and then 'A'.
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  pos += length;
  return cp;
}

}  // namespace

char32_t toUnicode(uint8_t byte) { return kUnicode[byte]; }

std::optional<uint8_t> fromUnicode(char32_t codePoint) {
  // Printable ASCII has the same value in both sets and needs no lookup. 0x7F is excluded because
  // the code page shows U+2302 at that byte; the control code U+007F itself has no entry and gives
  // nullopt.
  if (codePoint >= 0x20 && codePoint < 0x7F) return static_cast<uint8_t>(codePoint);
  const auto& map = reverseMap();
  if (auto it = map.find(codePoint); it != map.end()) return it->second;
  return std::nullopt;
}

// Writes the shortest form for the code point: one byte below 0x80, two below 0x800, three below
// 0x10000, otherwise four. The box-drawing line U+2500 takes three, E2 94 80.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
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

std::string toUtf8(std::string_view text) {
  if (isPrintableAscii(text)) return std::string(text);  // the same bytes in both
  std::string out;
  out.reserve(text.size());
  for (char c : text) appendUtf8(out, toUnicode(static_cast<uint8_t>(c)));
  return out;
}

std::string fromUtf8(std::string_view text) {
  if (isPrintableAscii(text)) return std::string(text);
  std::string out;
  // An upper bound: a character yields at most one CP437 byte and takes at least one byte of
  // UTF-8.
  out.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    // A character the code page lacks is dropped without a substitute, and so is the U+FFFD that
    // stands for malformed input. A line feed is dropped too, since kUnicode has a glyph at that
    // byte and no U+000A.
    if (auto byte = fromUnicode(decodeUtf8(text, pos))) out += static_cast<char>(*byte);
  }
  return out;
}

// True for an empty text. Control bytes must fail the test, because toUtf8() turns them into
// glyphs and may not copy them through.
bool isPrintableAscii(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) return false;
  }
  return true;
}

uint8_t upper(uint8_t byte) { return kUpper[byte]; }

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(kUpper[static_cast<uint8_t>(c)]);
  return out;
}

}  // namespace korv::cp437
