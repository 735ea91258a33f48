// Windows: a rectangle of the screen that saves what it covers when it opens and puts it
// back when it closes (the object's end). Positions inside a window count from its
// top-left corner, which is (1, 1), the frame included.
#pragma once

#include <string_view>
#include <vector>

#include "common/screen/screen.h"

namespace korv {

enum class FrameStyle { None, Single, Double };

struct WindowSpec {
  int row = 0;  // 0: centred on the screen
  int col = 0;  // 0: centred on the screen
  int rows = 0;
  int cols = 0;
  Attr inside = colours(7, 0);
  FrameStyle frame = FrameStyle::Double;
  Attr frameAttr = colours(7, 0);
  bool shadow = true;
};

// Draws a box of the style on the screen, leaving its inside alone.
void drawBox(Screen& screen, const Rect& box, FrameStyle style, Attr attr);

class Window {
 public:
  Window(Screen& screen, const WindowSpec& shape);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  Screen& screen() const { return screen_; }
  const Rect& area() const { return area_; }
  int absRow(int row) const { return area_.row + row - 1; }
  int absCol(int col) const { return area_.col + col - 1; }

  void show(int row, int col, std::string_view text) { screen_.show(absRow(row), absCol(col), text); }
  void show(int row, int col, std::string_view text, Attr attr) { screen_.show(absRow(row), absCol(col), text, attr); }
  void blank(int row, int col, int rows, int cols) { screen_.blank({absRow(row), absCol(col), rows, cols}); }
  void paint(int row, int col, int rows, int cols, Attr attr) { screen_.paint({absRow(row), absCol(col), rows, cols}, attr); }
  void setCursor(int row, int col) { screen_.setCursor(absRow(row), absCol(col)); }

 private:
  Screen& screen_;
  Rect area_;
  Rect saved_;
  std::vector<Cell> under_;
};

}  // namespace korv
