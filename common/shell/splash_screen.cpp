/*
 * Paints the start-up picture, the status line and the loading notice on the runtime's screen. The
 * splash colours row 25, drawStatusLine writes its fixed parts there and ends with STAT_LINE,
 * which can also run alone to refresh the changing ones. Only LOADING_PW calls display() itself.
 */
#include "common/shell/splash_screen.h"

#include "common/ui/runtime.h"
#include "common/values/dates.h"
#include "common/values/memory.h"
#include "common/values/text.h"
#include "common/values/times.h"

namespace korv {
namespace {

constexpr int kStatusRow = 25;

}  // namespace

void drawSplashScreen(Runtime& rt, std::string_view versionLetter) {
  Screen& s = rt.screen();
  s.fill({1, 1, 24, 80}, U'░', colours(3, 1));
  s.fill({8, 21, 11, 40}, U'▒', colours(3, 1));
  s.fill({9, 22, 9, 38}, ' ', colours(0, 7));
  const Attr title = colours(4, 7);
  s.show(10, 23, "The ZANDERMOOR", title);
  s.show(10, 37, "(tm)", title);
  s.show(10, 42, "VELL Professional", title);
  s.show(11, 35, "Version 3.0", title);
  // "Version 3.0" fills columns 35 to 45, so the letter follows directly.
  if (!versionLetter.empty()) s.show(11, 46, versionLetter, title);
  s.paint({kStatusRow, 1, 1, 80}, colours(0, 7));
  s.showCursor(false);
}

void drawStatusLine(Runtime& rt) {
  Screen& s = rt.screen();
  s.setHue(4, 7);
  // Goes before the separators, as its padding would overwrite the one in column 21.
  s.show(kStatusRow, 1, center("Zandermoor(tm) VELL/Professional", 80));
  s.setHue(0, 7);
  s.show(kStatusRow, 21, "│");
  s.show(kStatusRow, 60, "│");
  s.show(kStatusRow, 71, "│ F1=HELP ");
  s.resetHue();
  STAT_LINE(rt);
}

void STAT_LINE(Runtime& rt) {
  Screen& s = rt.screen();
  // Saved and put back so that a refresh leaves the caller's drawing colours unchanged.
  const std::optional<Attr> hue = s.hue();
  s.setHue(0, 7);
  s.show(kStatusRow, 2, formatDateLong(rt.today()));
  s.show(kStatusRow, 14, formatTime12(rt.time()));
  s.show(kStatusRow, 62, formatMemory(availableMemory(), 7));
  if (hue) {
    s.setHue(*hue);
  } else {
    s.resetHue();
  }
}

void LOADING_PW(Runtime& rt) {
  Screen& s = rt.screen();
  s.setHue(31, 0);
  s.show(24, 30, " Loading... ");
  s.setHue(15, 0);
  // Column 41 is the notice's trailing blank, so the steady text starts right after the blinking
  // part.
  s.show(24, 41, "Please Wait ");
  s.resetHue();
  rt.display();
}

}  // namespace korv
