// The baseline of the start-up benchmark: what any program must do to show the log's main
// menu, and no more. It opens the twelve data files (reading each schema) and draws one
// ncurses screen with a box and a title, then waits for a key.
#include <ncursesw/curses.h>
#include <sqlite3.h>

#include <clocale>

int main() {
  const char* files[] = {"METHODS.DAT", "LOCATION.DAT", "HOTELS.DAT",   "HDRLOG.DAT", "DTLLOG.DAT", "REMLOG.DAT",
                         "FISH.DAT",    "BAIT.DAT",     "PATTERNS.DAT", "TACKLE.DAT", "AREAS.DAT",  "COLORS.DAT"};
  sqlite3* dbs[12] = {};
  for (int i = 0; i < 12; ++i) {
    if (sqlite3_open_v2(files[i], &dbs[i], SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 1;
    sqlite3_exec(dbs[i], "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  }
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  box(stdscr, 0, 0);
  mvaddstr(1, 34, "MAIN MENU");
  refresh();
  getch();
  endwin();
  for (sqlite3* db : dbs) sqlite3_close(db);
  return 0;
}
