// One set of key codes for every key the screens name. Printable characters are their
// CP437 code (32 to 254); every other key has a code from 256 up.
#pragma once

#include <string>

namespace korv {

using KeyCode = int;

namespace key {

inline constexpr KeyCode None = 0;
inline constexpr KeyCode Enter = 256;
inline constexpr KeyCode Esc = 257;
inline constexpr KeyCode Tab = 258;
inline constexpr KeyCode ShiftTab = 259;
inline constexpr KeyCode Backspace = 260;
inline constexpr KeyCode Ins = 261;
inline constexpr KeyCode Del = 262;
inline constexpr KeyCode Home = 263;
inline constexpr KeyCode End = 264;
inline constexpr KeyCode PgUp = 265;
inline constexpr KeyCode PgDn = 266;
inline constexpr KeyCode Up = 267;
inline constexpr KeyCode Down = 268;
inline constexpr KeyCode Left = 269;
inline constexpr KeyCode Right = 270;
inline constexpr KeyCode CtrlPgUp = 271;
inline constexpr KeyCode CtrlPgDn = 272;
inline constexpr KeyCode CtrlLeft = 273;
inline constexpr KeyCode CtrlRight = 274;
inline constexpr KeyCode CtrlHome = 275;
inline constexpr KeyCode CtrlEnd = 276;
inline constexpr KeyCode CtrlEnter = 277;
inline constexpr KeyCode CtrlEsc = 278;
// A character typed that the code page has no place for (an em dash, a check mark): the
// runtime beeps at it, no screen takes it.
inline constexpr KeyCode Unkeepable = 279;

// F1 .. F12
constexpr KeyCode F(int n) { return 300 + n; }
inline constexpr KeyCode F1 = F(1);
inline constexpr KeyCode F10 = F(10);

// Ctrl+A .. Ctrl+Z
constexpr KeyCode ctrl(char letter) { return 400 + ((letter >= 'a' && letter <= 'z') ? letter - 'a' : letter - 'A'); }
// Alt+A .. Alt+Z and Alt+0 .. Alt+9
constexpr KeyCode alt(char c) {
  if (c >= '0' && c <= '9') return 430 + (c - '0');
  return 500 + ((c >= 'a' && c <= 'z') ? c - 'a' : c - 'A');
}

constexpr bool isPrintable(KeyCode k) { return k >= 32 && k <= 254; }
constexpr bool isCtrlLetter(KeyCode k) { return k >= 400 && k < 426; }
constexpr bool isAltLetter(KeyCode k) { return k >= 500 && k < 526; }
constexpr char letterOf(KeyCode k) {
  return isCtrlLetter(k) ? static_cast<char>('A' + k - 400) : isAltLetter(k) ? static_cast<char>('A' + k - 500) : '\0';
}

// A readable name ("Ctrl+PgUp", "Alt+P", "'a'"), for messages and tests.
std::string name(KeyCode k);

}  // namespace key
}  // namespace korv
