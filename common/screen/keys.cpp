/*
 * Turns a key code into readable text, trying the ranges of codes first and the single named keys
 * after them. The ranges do not overlap, so the order of the tests does not change the result.
 */
#include "common/screen/keys.h"

#include "common/values/utf8.h"

namespace korv::key {

std::string name(KeyCode k) {
  if (isPrintable(k)) return "'" + utf8::encode(static_cast<char32_t>(k)) + "'";
  if (isUnkeepable(k)) return "unkept " + utf8::describe(unkeptCharacter(k));
  const auto prefixed = [](std::string prefix, std::string_view rest) { return prefix.append(rest); };
  if (isCtrlLetter(k)) return prefixed("Ctrl+", std::string(1, letterOf(k)));
  if (isAltLetter(k)) return prefixed("Alt+", std::string(1, letterOf(k)));
  // Takes off the offset that alt() added: alt('7') is kFirstNamed + 437, which gives "Alt+7".
  // Function keys do the same with 300.
  if (isAltDigit(k)) return prefixed("Alt+", std::to_string(k - kFirstNamed - 430));
  if (isFunctionKey(k)) return prefixed("F", std::to_string(k - kFirstNamed - 300));
  switch (k) {
    case None: return "none";
    case Enter: return "Enter";
    case Esc: return "Esc";
    case Tab: return "Tab";
    case ShiftTab: return "Shift+Tab";
    case Backspace: return "Backspace";
    case Ins: return "Ins";
    case Del: return "Del";
    case Home: return "Home";
    case End: return "End";
    case PgUp: return "PgUp";
    case PgDn: return "PgDn";
    case Up: return "Up";
    case Down: return "Down";
    case Left: return "Left";
    case Right: return "Right";
    case CtrlPgUp: return "Ctrl+PgUp";
    case CtrlPgDn: return "Ctrl+PgDn";
    case CtrlLeft: return "Ctrl+Left";
    case CtrlRight: return "Ctrl+Right";
    case CtrlHome: return "Ctrl+Home";
    case CtrlEnd: return "Ctrl+End";
    case CtrlEnter: return "Ctrl+Enter";
    case CtrlEsc: return "Ctrl+Esc";
    // Codes that no range or case covers end here, such as 127, which isPrintable() excludes: "key
    // 127".
    default: return "key " + std::to_string(k);
  }
}

}  // namespace korv::key
