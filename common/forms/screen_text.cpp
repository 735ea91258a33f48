#include "common/forms/screen_text.h"

namespace korv {

void drawTexts(Window& window, std::span<const ScreenText> texts) {
  for (const ScreenText& t : texts) {
    if (t.attr) {
      window.show(t.row, t.col, t.text, *t.attr);
    } else {
      window.show(t.row, t.col, t.text);
    }
  }
}

void drawRule(Window& window, int row, Attr attr) {
  const int cols = window.area().cols;
  window.show(row, 1, "\xC7" + std::string(static_cast<size_t>(cols - 2), '\xC4') + "\xB6", attr);
}

}  // namespace korv
