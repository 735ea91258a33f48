/*
 * Checks the character-cell screen, and the windows opened over it, by drawing and then reading
 * cells back with text(), at() and save(). Positions count from 1, row before column, and a
 * rectangle is given as row, column, rows, columns. Each test builds its own Screen, so nothing
 * drawn in one reaches another.
 */
#include "common/screen/screen.h"

#include <gtest/gtest.h>

#include "common/screen/window.h"

namespace korv {
namespace {

TEST(Screen, ShowUsesHueOrKeepsTheScreensColours) {
  Screen screen;
  screen.fill({1, 1, 25, 80}, U'░', colours(3, 1));
  // With no hue set, show() replaces characters and leaves each cell's colours, so the fill's (3,
  // 1) stays under the text.
  screen.show(10, 23, "The");
  EXPECT_EQ(screen.text(10, 22, 5), "░The░");
  EXPECT_EQ(screen.at(10, 23).attr, colours(3, 1));
  screen.setHue(4, 7);
  // Only columns 78 to 80 are left on the row, so three characters land and the rest are dropped.
  screen.show(10, 78, "cut at the edge");
  EXPECT_EQ(screen.text(10, 78, 3), "cut");
  EXPECT_EQ(screen.at(10, 80).attr, colours(4, 7));
  // Foreground 31 is 15 + 16: the 16 reads back as blinking, the 15 as the colour.
  screen.setHue(31, 0);
  screen.blank({24, 1, 1, 3});
  EXPECT_TRUE(blinks(screen.at(24, 2).attr));
  EXPECT_EQ(foregroundOf(screen.at(24, 2).attr), 15);
  screen.resetHue();
  EXPECT_FALSE(screen.hue());
}

// A character a cell each, whatever its bytes; one that would not fit a cell (a data file
// edited by another program) shows as U+FFFD and moves nothing after it.
TEST(Screen, ACharacterACell) {
  Screen screen;
  screen.show(1, 1, "Øyeren ──");
  EXPECT_EQ(screen.text(1, 1, 9), "Øyeren ──");
  EXPECT_EQ(screen.at(1, 8).ch, U'─');
  // The wide character and the combining accent each become U+FFFD in a cell of their own, which
  // keeps the bar in column 5.
  screen.show(2, 1, "湖 e\u0301|");
  EXPECT_EQ(screen.text(2, 1, 5), "\uFFFD e\uFFFD|");
}

TEST(Screen, ScrollMovesRowsAndBlanksTheRest) {
  Screen screen;
  for (int r = 1; r <= 4; ++r) screen.show(r, 1, std::string(1, static_cast<char>('0' + r)));
  screen.scroll({1, 1, 4, 1}, 1);
  EXPECT_EQ(screen.text(1, 1, 1) + screen.text(2, 1, 1) + screen.text(3, 1, 1) + screen.text(4, 1, 1), "234 ");
  // A negative count moves rows down: from "234 ", the 2 and 3 reach rows 3 and 4 and the 4 drops
  // out.
  screen.scroll({1, 1, 4, 1}, -2);
  EXPECT_EQ(screen.text(1, 1, 1) + screen.text(2, 1, 1) + screen.text(3, 1, 1) + screen.text(4, 1, 1), "  23");
}

TEST(Window, DrawsFrameAndShadowAndRestoresWhatItCovered) {
  Screen screen;
  screen.fill({1, 1, 25, 80}, U'░', colours(3, 1));
  const std::vector<Cell> before = screen.save({1, 1, 25, 80});
  {
    Window window(screen, {.row = 2,
                           .col = 4,
                           .rows = 4,
                           .cols = 10,
                           .inside = colours(1, 7),
                           .frame = FrameStyle::Double,
                           .frameAttr = colours(15, 7),
                           .shadow = true});
    EXPECT_EQ(screen.text(2, 4, 10), "╔════════╗");
    EXPECT_EQ(screen.text(3, 4, 11), "║        ║░");
    EXPECT_EQ(screen.text(5, 4, 10), "╚════════╝");
    EXPECT_EQ(screen.at(3, 5).attr, colours(1, 7));
    EXPECT_EQ(screen.at(2, 4).attr, colours(15, 7));
    // The shadow darkens what lies one column right and one row below, keeping its characters.
    EXPECT_EQ(screen.at(2, 14).attr, colours(3, 1));
    EXPECT_EQ(screen.at(3, 14), (Cell{U'░', kShadow}));
    EXPECT_EQ(screen.at(6, 14), (Cell{U'░', kShadow}));
    EXPECT_EQ(screen.at(6, 4).attr, colours(3, 1));
    EXPECT_EQ(screen.at(6, 5), (Cell{U'░', kShadow}));
    {
      // Covers rows 4 to 6, so it hides part of the outer window's bottom edge on row 5; closing
      // it must bring that edge back.
      Window inner(screen, {.row = 4, .col = 8, .rows = 3, .cols = 5, .frame = FrameStyle::Single});
      inner.show(2, 2, "abc");
      EXPECT_EQ(screen.text(5, 9, 3), "abc");
    }
    EXPECT_EQ(screen.text(5, 4, 10), "╚════════╝");
  }
  EXPECT_EQ(screen.save({1, 1, 25, 80}), before);
}

TEST(Window, CentresWhenNoPositionIsGiven) {
  Screen screen;
  // Centring gives (25 - 5) / 2 + 1 = 11 and (80 - 40) / 2 + 1 = 21.
  Window window(screen, {.rows = 5, .cols = 40, .shadow = false});
  EXPECT_EQ(window.area().row, 11);
  EXPECT_EQ(window.area().col, 21);
}

}  // namespace
}  // namespace korv
