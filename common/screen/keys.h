// One set of key codes for every key the screens name. A character typed is its Unicode code
// point; every other key has a code past the last code point.
#pragma once

#include <string>

namespace korv {

using KeyCode = int;

namespace key {

inline constexpr KeyCode None = 0;
// Keys other than characters are numbered from here.
inline constexpr KeyCode kFirstNamed = 0x110000;
inline constexpr KeyCode Enter = kFirstNamed + 256;
inline constexpr KeyCode Esc = kFirstNamed + 257;
inline constexpr KeyCode Tab = kFirstNamed + 258;
inline constexpr KeyCode ShiftTab = kFirstNamed + 259;
inline constexpr KeyCode Backspace = kFirstNamed + 260;
inline constexpr KeyCode Ins = kFirstNamed + 261;
inline constexpr KeyCode Del = kFirstNamed + 262;
inline constexpr KeyCode Home = kFirstNamed + 263;
inline constexpr KeyCode End = kFirstNamed + 264;
inline constexpr KeyCode PgUp = kFirstNamed + 265;
inline constexpr KeyCode PgDn = kFirstNamed + 266;
inline constexpr KeyCode Up = kFirstNamed + 267;
inline constexpr KeyCode Down = kFirstNamed + 268;
inline constexpr KeyCode Left = kFirstNamed + 269;
inline constexpr KeyCode Right = kFirstNamed + 270;
inline constexpr KeyCode CtrlPgUp = kFirstNamed + 271;
inline constexpr KeyCode CtrlPgDn = kFirstNamed + 272;
inline constexpr KeyCode CtrlLeft = kFirstNamed + 273;
inline constexpr KeyCode CtrlRight = kFirstNamed + 274;
inline constexpr KeyCode CtrlHome = kFirstNamed + 275;
inline constexpr KeyCode CtrlEnd = kFirstNamed + 276;
inline constexpr KeyCode CtrlEnter = kFirstNamed + 277;
inline constexpr KeyCode CtrlEsc = kFirstNamed + 278;
// A character typed that a cell cannot hold (a wide letter, an emoji, a control character):
// the runtime says which with a beep, no screen takes it.
inline constexpr KeyCode kFirstUnkeepable = kFirstNamed + 0x1000;
constexpr KeyCode unkeepable(char32_t ch) { return kFirstUnkeepable + static_cast<KeyCode>(ch); }
constexpr bool isUnkeepable(KeyCode k) { return k >= kFirstUnkeepable && k < kFirstUnkeepable + 0x110000; }
constexpr char32_t unkeptCharacter(KeyCode k) { return static_cast<char32_t>(k - kFirstUnkeepable); }

// F1 .. F12
constexpr KeyCode F(int n) { return kFirstNamed + 300 + n; }
inline constexpr KeyCode F1 = F(1);
inline constexpr KeyCode F10 = F(10);

// Ctrl+A .. Ctrl+Z
constexpr KeyCode ctrl(char letter) { return kFirstNamed + 400 + ((letter >= 'a' && letter <= 'z') ? letter - 'a' : letter - 'A'); }
// Alt+A .. Alt+Z and Alt+0 .. Alt+9
constexpr KeyCode alt(char c) {
  if (c >= '0' && c <= '9') return kFirstNamed + 430 + (c - '0');
  return kFirstNamed + 500 + ((c >= 'a' && c <= 'z') ? c - 'a' : c - 'A');
}

// A character typed: one that fills a cell, or an accent that combines with the character
// before it (the key decoder gives no other; an editor composes the accent).
constexpr bool isPrintable(KeyCode k) { return k >= 32 && k < kFirstNamed && k != 127 && !(k >= 0x80 && k < 0xA0); }
constexpr bool isCtrlLetter(KeyCode k) { return k >= kFirstNamed + 400 && k < kFirstNamed + 426; }
constexpr bool isAltLetter(KeyCode k) { return k >= kFirstNamed + 500 && k < kFirstNamed + 526; }
constexpr bool isAltDigit(KeyCode k) { return k >= kFirstNamed + 430 && k < kFirstNamed + 440; }
constexpr bool isFunctionKey(KeyCode k) { return k > kFirstNamed + 300 && k <= kFirstNamed + 312; }
constexpr char letterOf(KeyCode k) {
  return isCtrlLetter(k)  ? static_cast<char>('A' + k - kFirstNamed - 400)
         : isAltLetter(k) ? static_cast<char>('A' + k - kFirstNamed - 500)
                          : '\0';
}

// A readable name ("Ctrl+PgUp", "Alt+P", "'a'"), for messages and tests.
std::string name(KeyCode k);

}  // namespace key
}  // namespace korv
