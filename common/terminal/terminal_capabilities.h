// What the terminal named by TERM can do, asked of its terminfo entry (after the curses
// screen is set up).
#pragma once

namespace korv {

// The terminal can put the cursor anywhere on the screen (without that nothing can be drawn).
bool terminalAddressesCursor();

}  // namespace korv
