/*
 * Builds key hints and shows fixed texts and rules in a window.
 */
#include "common/forms/screen_text.h"

#include "common/values/text.h"

namespace korv {

ScreenText keyHint(int row, int col, std::string_view key, std::string_view meaning) {
  return {row, col, std::string(key) + std::string(meaning)};
}

void drawTexts(Window& window, std::span<const ScreenText> texts) {
  for (const ScreenText& t : texts) {
    if (t.attr) {
      window.show(t.row, t.col, t.text, *t.attr);
    } else {
      window.show(t.row, t.col, t.text);
    }
  }
}

// The two joints take one column each, hence cols - 2 dashes: a window 80 wide gets 78.
void drawRule(Window& window, int row, Attr attr) { window.show(row, 1, "╟" + repeat("─", window.area().cols - 2) + "╢", attr); }

}  // namespace korv
