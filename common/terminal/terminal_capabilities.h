// What the terminal named by TERM can do, asked of its terminfo entry (after the curses
// screen is set up).
#pragma once

struct screen;  // ncurses' SCREEN

namespace korv {

// The terminal can put the cursor anywhere on the screen (without that nothing can be drawn).
bool terminalAddressesCursor();

// Puts the terminal's code for a capability (civis, cnorm, ...) into the screen's output
// buffer, to go out with the next refresh (or endwin); false when the terminal has none.
bool queueTerminalCode(::screen* term, const char* capability);

}  // namespace korv
