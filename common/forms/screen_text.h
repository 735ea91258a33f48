// Fixed texts of a screen and the lines drawn across windows, as the screens declare them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/screen/window.h"

namespace korv {

// The Enter-key symbol the screens show in their key hints.
inline constexpr char kEnterGlyph[] = "◄┘";

struct ScreenText {
  int row = 0;
  int col = 0;
  std::string text;
  std::optional<Attr> attr;  // none: the window's own colours at that place
};

// A key and what it does, as a screen names them along its edge: "<Ins>= Add", the Enter
// glyph and "= Select", the meaning right after the key, in the window's colours.
ScreenText keyHint(int row, int col, std::string_view key, std::string_view meaning);

void drawTexts(Window& window, std::span<const ScreenText> texts);

// A single line across the inside of a window, joined to its double frame.
void drawRule(Window& window, int row, Attr attr);

}  // namespace korv
