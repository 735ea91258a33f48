// korvkeys: shows the name of every key the terminal sends, as korv decodes it, so a user
// can see which keys reach the program and which need the Ctrl+F fallbacks. Ctrl+C ends it.
#include <cstdio>
#include <string>

#include "common/terminal/terminal_console.h"

int main() {
  korv::TerminalConsole console;
  if (const korv::Problem none = console.start()) {
    std::fprintf(stderr, "korvkeys: %s\n", none.message().c_str());
    return 2;
  }
  korv::Screen screen;
  screen.clear();
  screen.show(1, 1, "Press keys to see how they arrive. Ctrl+C ends.", korv::colours(15, 1));
  int row = 3;
  for (;;) {
    console.render(screen);
    const std::optional<korv::KeyCode> pressed = console.readKey(100);
    if (!pressed) continue;
    const korv::KeyCode k = *pressed;
    if (k == korv::key::ctrl('C')) break;
    if (row > korv::kScreenRows) {
      screen.scroll({3, 1, korv::kScreenRows - 2, korv::kScreenCols}, 1);
      row = korv::kScreenRows;
    }
    screen.show(row++, 1, korv::key::name(k) + std::string(40, ' '));
  }
  console.shutdown();
  return 0;
}
