#include "common/terminal/terminal_capabilities.h"

// term.h defines many short macros; it stays inside this file.
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

// ncurses' own writer of a byte: into the screen's output buffer, sent at the next refresh.
// It is exported (and versioned) by libtinfo but not declared in its headers; putp_sp goes
// through stdio instead, and curs_set sends the buffer at once.
extern "C" int _nc_outch_sp(SCREEN*, int);

namespace korv {

bool terminalAddressesCursor() {
  const char* cup = tigetstr(const_cast<char*>("cup"));
  return cup != nullptr && cup != reinterpret_cast<char*>(-1);
}

bool queueTerminalCode(::screen* term, const char* capability) {
  const char* code = tigetstr(const_cast<char*>(capability));
  if (code == nullptr || code == reinterpret_cast<char*>(-1)) return false;
  return tputs_sp(term, code, 1, _nc_outch_sp) != ERR;
}

}  // namespace korv
