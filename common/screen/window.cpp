/*
 * Draws box frames and opens windows over a screen. The constructor settles the position, saves
 * the cells beneath, then fills, frames and shades; the destructor puts the saved cells back.
 * Overlapping windows must therefore close in the reverse order of opening, or an older picture
 * overwrites a newer one.
 */
#include "common/screen/window.h"

#include <algorithm>
#include <string>

#include "common/values/text.h"

namespace korv {
namespace {

struct BoxGlyphs {
  std::string_view topLeft, top, topRight, side, bottomLeft, bottomRight;
};

constexpr BoxGlyphs kSingle{"┌", "─", "┐", "│", "└", "┘"};
constexpr BoxGlyphs kDouble{"╔", "═", "╗", "║", "╚", "╝"};

}  // namespace

void drawBox(Screen& screen, const Rect& box, FrameStyle style, Attr attr) {
  // A box under two cells either way has no room for its corners, and cols - 2 would go negative.
  if (style == FrameStyle::None || box.rows < 2 || box.cols < 2) return;
  const BoxGlyphs& g = style == FrameStyle::Double ? kDouble : kSingle;
  const std::string edge = repeat(g.top, box.cols - 2);
  const int bottom = box.row + box.rows - 1;
  const int right = box.col + box.cols - 1;
  screen.show(box.row, box.col, std::string(g.topLeft) + edge + std::string(g.topRight), attr);
  screen.show(bottom, box.col, std::string(g.bottomLeft) + edge + std::string(g.bottomRight), attr);
  for (int r = box.row + 1; r < bottom; ++r) {
    screen.show(r, box.col, g.side, attr);
    screen.show(r, right, g.side, attr);
  }
}

Window::Window(Screen& screen, const WindowSpec& shape) : screen_(screen) {
  // An oversized window would centre off the screen: 30 rows on 25 give -1, which max() raises to
  // 1.
  area_ = {shape.row > 0 ? shape.row : std::max(1, (kScreenRows - shape.rows) / 2 + 1),
           shape.col > 0 ? shape.col : std::max(1, (kScreenCols - shape.cols) / 2 + 1), shape.rows, shape.cols};
  saved_ = area_;
  if (shape.shadow) {
    saved_.rows += 1;
    saved_.cols += 1;
  }
  // Has to come before the first fill, and includes the shadow's extra row and column.
  under_ = screen_.save(saved_);

  screen_.fill(area_, ' ', shape.inside);
  drawBox(screen_, area_, shape.frame, shape.frameAttr);
  if (shape.shadow) {
    screen_.paint({area_.row + 1, area_.col + area_.cols, area_.rows, 1}, kShadow);
    screen_.paint({area_.row + area_.rows, area_.col + 1, 1, area_.cols}, kShadow);
  }
}

Window::~Window() { screen_.restore(saved_, under_); }

}  // namespace korv
