// The baseline of the summary benchmark in a terminal: what any program must do to answer a
// key with a location's summary on the screen, and no more. It shows a screen to wait on;
// at Alt+S it runs the one aggregating statement and draws a title and the first screenful
// of its rows; Esc goes back; q quits. Arguments: the data directory, the location's key form.
#include <ncursesw/curses.h>
#include <sqlite3.h>

#include <clocale>
#include <string>

#include "bench/summary_baseline_sql.h"

namespace {

constexpr int kEsc = 27;

void showWaiting() {
  erase();
  mvaddstr(0, 30, "AREA Analysis");
  refresh();
}

void showSummary(sqlite3_stmt* stmt, const char* location) {
  erase();
  mvaddstr(0, 18, "* * * S U M M A R Y   A N A L Y S I S * * *");
  sqlite3_bind_text(stmt, 1, location, -1, SQLITE_STATIC);
  int row = 2;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    if (row >= LINES) continue;  // the statement still runs to its end: the whole pass is paid
    mvprintw(row++, 0, "%-20.20s %-20.20s %6lld %6lld %9.2f %5.2f", reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
             reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)), sqlite3_column_int64(stmt, 2), sqlite3_column_int64(stmt, 6),
             sqlite3_column_double(stmt, 3), sqlite3_column_double(stmt, 4));
  }
  sqlite3_reset(stmt);
  refresh();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  sqlite3* db = nullptr;
  const std::string file = std::string(argv[1]) + "/DTLLOG.DAT";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return 1;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, korv::kSummaryBaselineSql, -1, &stmt, nullptr) != SQLITE_OK) return 1;
  std::setlocale(LC_ALL, "");
  initscr();
  raw();
  noecho();
  showWaiting();
  for (int key = getch(); key != 'q' && key != ERR; key = getch()) {
    if (key != kEsc) continue;
    timeout(100);  // Esc alone, or the start of Alt+S
    const int next = getch();
    timeout(-1);
    if (next == 's') {
      showSummary(stmt, argv[2]);
    } else {
      showWaiting();
    }
  }
  endwin();
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return 0;
}
