// Turns what a terminal sends into key codes. It understands plain xterm sequences
// (CSI/SS3), xterm's modifyOtherKeys mode 2 (CSI 27;mod;code~), the kitty keyboard
// protocol (CSI code;mod u), ESC-prefixed Alt keys and UTF-8 text. Sequences it does
// not know are swallowed whole, never typed.
//
// Keys some terminals cannot send have a fallback any terminal can: Ctrl+F followed by
//   1..9, 0   F1..F9, F10          Enter        Ctrl+Enter
//   a letter  Alt+letter           Esc          Ctrl+Esc
//   PgUp/PgDn Ctrl+PgUp/Ctrl+PgDn  Left/Right   Ctrl+Left/Ctrl+Right
//   +         Ins                  -            Del
// No screen uses Ctrl+F itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/screen/keys.h"

namespace korv {

class KeyDecoder {
 public:
  void feed(std::string_view bytes) { buffer_.append(bytes); }

  // The next complete key, or nullopt when more bytes are needed. An Esc byte with
  // nothing after it is the Esc key only once `quiet` says no more bytes came in time
  // (a real sequence arrives in one piece).
  std::optional<KeyCode> next(bool quiet);

  bool holdsBytes() const { return !buffer_.empty(); }
  // The terminal answered the kitty keyboard query (CSI ? flags u).
  bool sawKittyReply() const { return sawKittyReply_; }
  // The terminal answered the primary device attributes query (CSI ? ... c).
  bool sawDeviceAttributes() const { return sawDeviceAttributes_; }

 private:
  enum class Parse { Key, Skip, NeedMore };
  struct Result {
    Parse parse;
    KeyCode key = key::None;
    size_t length = 0;
  };

  Result decode(bool quiet);
  Result decodeEscape(bool quiet);
  Result decodeCsi(bool quiet);
  Result decodeUtf8(bool quiet);
  std::optional<KeyCode> applyFallback(KeyCode key);

  std::string buffer_;
  bool fallbackPending_ = false;
  bool sawKittyReply_ = false;
  bool sawDeviceAttributes_ = false;
};

}  // namespace korv
