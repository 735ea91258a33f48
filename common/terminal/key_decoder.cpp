/*
 * Bytes gather in buffer_ and are decoded from its front, one key or one unwanted sequence at a
 * time. The first byte picks the path: plain ASCII is answered at once, ESC leads to the Alt, SS3
 * and CSI forms, and high bytes to UTF-8. Each step reports how many bytes it used, and next()
 * removes them and goes on until a key survives or the rest is incomplete. Finished keys pass
 * through the Ctrl+F fallback last, so it works the same whichever encoding the terminal used.
 */
#include "common/terminal/key_decoder.h"

#include <algorithm>

#include <cstdlib>
#include <vector>

#include "common/values/utf8.h"

namespace korv {
namespace {

constexpr char kEsc = '\x1b';

// Modifier bits of the xterm/kitty encodings (parameter - 1).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;

// A character typed beyond ASCII: itself when a cell holds it (or it is an accent to combine
// with the one before), else an unkeepable key that names it.
std::optional<KeyCode> characterKey(char32_t ch) {
  if (ch >= 0xD800 && ch <= 0xDFFF) return std::nullopt;
  const int cells = utf8::cells(ch);
  if (cells < 0) return std::nullopt;
  return cells <= 1 ? static_cast<KeyCode>(ch) : key::unkeepable(ch);
}

// A key given as a Unicode code point with modifiers (modifyOtherKeys and kitty forms).
std::optional<KeyCode> modifiedKey(long code, int modifiers) {
  const bool ctrl = modifiers & kCtrl;
  const bool alt = modifiers & kAlt;
  const bool shift = modifiers & kShift;
  switch (code) {
    case 13: return ctrl ? key::CtrlEnter : key::Enter;
    case 27: return ctrl ? key::CtrlEsc : key::Esc;
    case 9: return shift ? key::ShiftTab : key::Tab;
    case 8:
    case 127: return key::Backspace;
    default: break;
  }
  if (shift && code >= 'a' && code <= 'z') code -= 'a' - 'A';  // kitty reports the unshifted key
  const bool letter = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
  // Ctrl is tried before Alt, so Ctrl+Alt+letter comes out as the Ctrl key.
  if (letter && ctrl) return key::ctrl(static_cast<char>(code));
  if ((letter || (code >= '0' && code <= '9')) && alt) return key::alt(static_cast<char>(code));
  // Other characters with Ctrl or Alt are dropped here; otherwise Ctrl+; would type a semicolon.
  if (ctrl || alt) return std::nullopt;
  if (code >= 32 && code < 127) return static_cast<KeyCode>(code);
  if (code >= 0xA0 && code <= 0x10FFFF) return characterKey(static_cast<char32_t>(code));
  return std::nullopt;
}

// CSI n ~ keys.
std::optional<KeyCode> tildeKey(long number, bool ctrl) {
  switch (number) {
    case 1:
    case 7: return ctrl ? key::CtrlHome : key::Home;
    case 2: return key::Ins;
    case 3: return key::Del;
    case 4:
    case 8: return ctrl ? key::CtrlEnd : key::End;
    case 5: return ctrl ? key::CtrlPgUp : key::PgUp;
    case 6: return ctrl ? key::CtrlPgDn : key::PgDn;
    case 11: return key::F(1);
    case 12: return key::F(2);
    case 13: return key::F(3);
    case 14: return key::F(4);
    case 15: return key::F(5);
    case 17: return key::F(6);
    case 18: return key::F(7);
    case 19: return key::F(8);
    case 20: return key::F(9);
    case 21: return key::F(10);
    case 23: return key::F(11);
    case 24: return key::F(12);
    default: return std::nullopt;
  }
}

// Keys named by a final letter (arrows, Home/End, F1-F4) with an optional modifier.
std::optional<KeyCode> letterKey(char final, bool ctrl) {
  switch (final) {
    case 'A': return key::Up;
    case 'B': return key::Down;
    case 'C': return ctrl ? key::CtrlRight : key::Right;
    case 'D': return ctrl ? key::CtrlLeft : key::Left;
    case 'H': return ctrl ? key::CtrlHome : key::Home;
    case 'F': return ctrl ? key::CtrlEnd : key::End;
    case 'P': return key::F(1);
    case 'Q': return key::F(2);
    case 'R': return key::F(3);
    case 'S': return key::F(4);
    case 'Z': return key::ShiftTab;
    case 'M': return key::Enter;  // keypad Enter in application mode
    default: return std::nullopt;
  }
}

// Numeric parameters of a CSI sequence; sub-parameters after ':' are dropped.
std::vector<long> parameters(std::string_view text) {
  std::vector<long> values;
  size_t start = 0;
  // The <= gives an empty text one value, 0, and a trailing ';' a last 0: "1;" yields 1 and 0.
  // Callers can therefore read the first value without a check.
  while (start <= text.size()) {
    const size_t end = std::min(text.find(';', start), text.size());
    const std::string part(text.substr(start, end - start));
    // strtol stops at the first character that is no digit, which is what cuts sub-parameters:
    // "97:65" gives 97.
    values.push_back(part.empty() ? 0 : std::strtol(part.c_str(), nullptr, 10));
    start = end + 1;
  }
  return values;
}

}  // namespace

std::optional<KeyCode> KeyDecoder::next(bool quiet) {
  while (!buffer_.empty()) {
    const Result result = decode(quiet);
    // The bytes stay in the buffer, to be decoded again from the start once more have been fed.
    if (result.parse == Parse::NeedMore) return std::nullopt;
    // The length must be at least 1 here, or the loop would decode the same bytes forever.
    buffer_.erase(0, result.length);
    if (result.parse == Parse::Skip) continue;
    if (auto k = applyFallback(result.key)) return k;
  }
  return std::nullopt;
}

// The pending flag outlives a call of next(), so Ctrl+F and the key after it may come in separate
// reads.
std::optional<KeyCode> KeyDecoder::applyFallback(KeyCode k) {
  if (!fallbackPending_) {
    if (k == key::ctrl('F')) {
      fallbackPending_ = true;
      return std::nullopt;
    }
    return k;
  }
  // Cleared before the key is matched: an unknown second key is lost together with Ctrl+F, and the
  // one after it is plain again.
  fallbackPending_ = false;
  if (k >= '1' && k <= '9') return key::F(k - '0');
  if (k == '0') return key::F10;
  if ((k >= 'a' && k <= 'z') || (k >= 'A' && k <= 'Z')) return key::alt(static_cast<char>(k));
  switch (k) {
    case key::Enter: return key::CtrlEnter;
    case key::Esc: return key::CtrlEsc;
    case key::PgUp: return key::CtrlPgUp;
    case key::PgDn: return key::CtrlPgDn;
    case key::Left: return key::CtrlLeft;
    case key::Right: return key::CtrlRight;
    case key::Home: return key::CtrlHome;
    case key::End: return key::CtrlEnd;
    case '+': return key::Ins;
    case '-': return key::Del;
    default: return std::nullopt;
  }
}

KeyDecoder::Result KeyDecoder::decode(bool quiet) {
  const auto lead = static_cast<unsigned char>(buffer_[0]);
  if (lead == kEsc) return decodeEscape(quiet);
  if (lead >= 0x80) return decodeUtf8(quiet);
  // Enter, Tab and 0x08 also lie in the Ctrl+letter range below, where 0x0D would come out as
  // Ctrl+M, so they are picked out first.
  switch (lead) {
    case '\r': return {Parse::Key, key::Enter, 1};
    case '\t': return {Parse::Key, key::Tab, 1};
    case 0x7F:
    case 0x08: return {Parse::Key, key::Backspace, 1};
    default: break;
  }
  // Control bytes count from Ctrl+A: 0x04 gives 'A' + 3, which is Ctrl+D.
  if (lead >= 1 && lead <= 26) return {Parse::Key, key::ctrl(static_cast<char>('A' + lead - 1)), 1};
  if (lead < 32) return {Parse::Skip, key::None, 1};
  return {Parse::Key, static_cast<KeyCode>(lead), 1};
}

KeyDecoder::Result KeyDecoder::decodeEscape(bool quiet) {
  if (buffer_.size() == 1) return quiet ? Result{Parse::Key, key::Esc, 1} : Result{Parse::NeedMore};
  const auto second = static_cast<unsigned char>(buffer_[1]);
  if (second == '[') return decodeCsi(quiet);
  if (second == 'O') {
    // ESC O may be Alt+O or the start of an SS3 key such as ESC O P (F1); only silence after it
    // tells them apart.
    if (buffer_.size() < 3) return quiet ? Result{Parse::Key, key::alt('O'), 2} : Result{Parse::NeedMore};
    const auto k = letterKey(buffer_[2], false);
    return k ? Result{Parse::Key, *k, 3} : Result{Parse::Skip, key::None, 3};
  }
  if ((second >= 'a' && second <= 'z') || (second >= 'A' && second <= 'Z') || (second >= '0' && second <= '9')) {
    return {Parse::Key, key::alt(static_cast<char>(second)), 2};
  }
  // ESC before another control byte or ESC: the Esc key, then that byte on its own.
  if (second < 0x20 || second == 0x7F) return {Parse::Key, key::Esc, 1};
  // Alt with a character beyond ASCII is dropped with its continuation bytes. Those that come in a
  // later read are stray to decodeUtf8, which drops them too.
  if (second >= 0x80) {
    Result skipped = {Parse::Skip, key::None, 2};
    while (skipped.length < buffer_.size() && (static_cast<unsigned char>(buffer_[skipped.length]) & 0xC0) == 0x80) {
      ++skipped.length;
    }
    return skipped;
  }
  return {Parse::Skip, key::None, 2};  // Alt with punctuation: no screen uses it
}

KeyDecoder::Result KeyDecoder::decodeCsi(bool quiet) {
  size_t end = 2;
  while (end < buffer_.size()) {
    const auto c = static_cast<unsigned char>(buffer_[end]);
    if (c >= 0x40 && c <= 0x7E) break;
    // The control byte itself is left in the buffer: in ESC [ 1 ESC [ A three bytes go and the Up
    // key still arrives.
    if (c < 0x20) return {Parse::Skip, key::None, end};  // broken sequence: drop what came so far
    ++end;
  }
  // Unlike a lone ESC, an unfinished CSI sequence is no key when the time is up, so its bytes go
  // without being typed.
  if (end >= buffer_.size()) return quiet ? Result{Parse::Skip, key::None, buffer_.size()} : Result{Parse::NeedMore};

  const size_t length = end + 1;
  const char final = buffer_[end];
  std::string_view body(buffer_.data() + 2, end - 2);
  const char marker = body.empty() ? '\0' : body.front();
  if (marker == '?' || marker == '>' || marker == '<' || marker == '=') {
    if (marker == '?' && final == 'u') sawKittyReply_ = true;
    if (marker == '?' && final == 'c') sawDeviceAttributes_ = true;
    return {Parse::Skip, key::None, length};  // replies to queries, never keys
  }
  const std::vector<long> params = parameters(body);
  // The second parameter is the modifier bits plus 1: 5 means 4, Ctrl, and 2 means 1, Shift.
  // Missing or 0 means none.
  const int modifiers = params.size() > 1 && params[1] > 0 ? static_cast<int>(params[1] - 1) : 0;
  const bool ctrl = modifiers & kCtrl;

  std::optional<KeyCode> k;
  if (final == '~') {
    if (params[0] == 27 && params.size() >= 3) {
      k = modifiedKey(params[2], modifiers);  // modifyOtherKeys: CSI 27;mod;code~
    } else {
      k = tildeKey(params[0], ctrl);
    }
  } else if (final == 'u') {
    k = modifiedKey(params[0], modifiers);  // kitty: CSI code;mod u
  } else if (final == 'R' && !body.empty() && params[0] != 1) {
    k = std::nullopt;  // a cursor position report, not F3
  } else {
    k = letterKey(final, ctrl);
  }
  return k ? Result{Parse::Key, *k, length} : Result{Parse::Skip, key::None, length};
}

KeyDecoder::Result KeyDecoder::decodeUtf8(bool quiet) {
  const auto lead = static_cast<unsigned char>(buffer_[0]);
  // The lead byte's high bits give the length: 0xC3 (110...) starts 2 bytes, 0xE2 (1110...) 3 and
  // 0xF0 (11110...) 4. A stray continuation byte counts as 1 and is dropped.
  const size_t length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
  if (length == 1) return {Parse::Skip, key::None, 1};
  // A sequence cut short by a byte that cannot continue it is dropped alone: that byte (an
  // Esc, a letter) begins the next key.
  for (size_t i = 1; i < std::min(length, buffer_.size()); ++i) {
    if ((static_cast<unsigned char>(buffer_[i]) & 0xC0) != 0x80) return {Parse::Skip, key::None, i};
  }
  if (buffer_.size() < length) return quiet ? Result{Parse::Skip, key::None, buffer_.size()} : Result{Parse::NeedMore};
  size_t at = 0;
  const char32_t ch = utf8::decode(std::string_view(buffer_).substr(0, length), at);
  // U+FFFD is taken as the sign of a failed decode, so that character cannot itself be typed as
  // UTF-8.
  if (at != length || ch == U'\uFFFD') return {Parse::Skip, key::None, length};  // not a character
  const std::optional<KeyCode> k = characterKey(ch);
  return k ? Result{Parse::Key, *k, length} : Result{Parse::Skip, key::None, length};
}

}  // namespace korv
