#include "common/terminal/terminal_capabilities.h"

// term.h defines many short macros; it stays inside this file.
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace korv {

bool terminalAddressesCursor() {
  const char* cup = tigetstr(const_cast<char*>("cup"));
  return cup != nullptr && cup != reinterpret_cast<char*>(-1);
}

}  // namespace korv
