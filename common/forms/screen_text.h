// Fixed texts of a screen and the lines drawn across windows, as the screens declare them.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "common/screen/window.h"

namespace korv {

// The Enter-key symbol the screens show in their key hints.
inline constexpr char kEnterGlyph[] = "\x11\xD9";

struct ScreenText {
  int row = 0;
  int col = 0;
  std::string text;
  std::optional<Attr> attr;  // none: the window's own colours at that place
};

void drawTexts(Window& window, std::span<const ScreenText> texts);

// A single line across the inside of a window, joined to its double frame.
void drawRule(Window& window, int row, Attr attr);

}  // namespace korv
