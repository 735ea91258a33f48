/*
 * Tests that a write spread over several data files survives a sudden kill of the program. It
 * counts the records an operation will touch, leads the program through its screens in a
 * pseudo-terminal to one key short of the write, sends that key and kills the process, either
 * after a set delay or once the write is over. The files are then opened through the program's own
 * classes, so that SQLite undoes an unfinished write, and counted again. The result must stand
 * wholly at the old state or wholly at the new one, with no log check finding that was not there
 * before.
 */
#include "tests/e2e/crash_driver.h"

#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "common/records/data_files.h"
#include "common/records/key_form.h"
#include "common/values/dates.h"
#include "tests/e2e/pty_terminal.h"
#include "tools/log_check.h"

namespace korv::testing {
namespace {

namespace fs = std::filesystem;

// Ctrl+Enter in xterm's extended key form: modifier 5 is Ctrl and 13 is the code of Enter. A bare
// carriage return could not carry the modifier.
const std::string kCtrlEnter = "\x1b[27;5;13~";

// Gives -1 when the file cannot be opened or the query fails, so that a failed look differs from a
// true count of 0. Opened read-only, a missing file is not created, but a journal left by a killed
// writer cannot be rolled back here either.
int64_t countWhere(const fs::path& file, const std::string& sql, const std::string& value) {
  sqlite3* db = nullptr;
  int64_t count = -1;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(stmt, 1, value.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(stmt) == SQLITE_ROW) count = sqlite3_column_int64(stmt, 0);
      sqlite3_finalize(stmt);
    }
  }
  // Called after a failed open too, since SQLite usually hands out a handle even then; closing a
  // null one does nothing.
  sqlite3_close_v2(db);
  return count;
}

// The first column of the first row as text. Empty when the open or the query fails, when there is
// no row and when the value is NULL, so the caller cannot tell these apart.
std::string firstValue(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string value;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      value = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    // Outside the condition because a statement may be prepared and then yield no row; finalizing
    // a null statement does nothing.
    sqlite3_finalize(stmt);
  }
  sqlite3_close_v2(db);
  return value;
}

// Where a name or a trip stands in the log: how many records carry it, file by file.
struct Holding {
  // One count for each file, in the order of the function that filled it, so two holdings compare
  // place by place only when the same function made both.
  std::vector<int64_t> counts;
  int64_t total() const {
    int64_t sum = 0;
    for (int64_t c : counts) sum += c;
    return sum;
  }
};

Holding locationHolding(const fs::path& dir, const std::string& name) {
  Holding h;
  const std::string key = keyForm(name);
  for (auto [file, table] : {std::pair{"LOCATION.DAT", "LOC"},
                             {"HDRLOG.DAT", "HDR"},
                             {"DTLLOG.DAT", "DTL"},
                             {"REMLOG.DAT", "REM"},
                             {"PATTERNS.DAT", "PAT"},
                             {"HOTELS.DAT", "HOT"},
                             {"AREAS.DAT", "ARE"}}) {
    // The location's own file keys it by name; the other files refer to it through their location
    // column.
    const std::string column = std::string(table) == "LOC" ? "NAME_KEYFORM" : "LOCATION_KEYFORM";
    h.counts.push_back(countWhere(dir / file, "SELECT COUNT(*) FROM " + std::string(table) + " WHERE " + column + " = ?1", key));
  }
  return h;
}

// The fish file has a key form column for the abbreviation; in the other three the plain column is
// trimmed and upper-cased in the query to meet the key form.
Holding speciesHolding(const fs::path& dir, const std::string& abbrev) {
  Holding h;
  for (auto [file, sql] : {std::pair{"FISH.DAT", "SELECT COUNT(*) FROM FIS WHERE ABBREV_KEYFORM = ?1"},
                           {"DTLLOG.DAT", "SELECT COUNT(*) FROM DTL WHERE UPPER(RTRIM(SPECIES)) = ?1"},
                           {"PATTERNS.DAT", "SELECT COUNT(*) FROM PAT WHERE UPPER(RTRIM(SPECIES)) = ?1"},
                           {"HDRLOG.DAT", "SELECT COUNT(*) FROM HDR WHERE UPPER(RTRIM(BIGGEST_SPECIES)) = ?1"}}) {
    h.counts.push_back(countWhere(dir / file, sql, keyForm(abbrev)));
  }
  return h;
}

// The date is the stored value, a negated day number, and goes into the query as a number; the
// location is bound as its key form.
Holding tripHolding(const fs::path& dir, const std::string& location, int64_t date) {
  Holding h;
  const std::string where = " WHERE LOCATION_KEYFORM = ?1 AND DATE = " + std::to_string(date);
  for (auto [file, table] : {std::pair{"HDRLOG.DAT", "HDR"}, {"DTLLOG.DAT", "DTL"}, {"REMLOG.DAT", "REM"}, {"PATTERNS.DAT", "PAT"}}) {
    h.counts.push_back(countWhere(dir / file, "SELECT COUNT(*) FROM " + std::string(table) + where, keyForm(location)));
  }
  return h;
}

// Counts of 1, 12 and 0 read "1/12/0".
std::string describe(const Holding& h) {
  std::string text;
  for (int64_t c : h.counts) text += (text.empty() ? "" : "/") + std::to_string(c);
  return text;
}

// Whole when everything stands at one side, as much as stood there before.
std::string splitBetween(const Holding& original, const Holding& old, const Holding& now, const std::string& what) {
  // With 1/12/3 before, old 0/0/0 and new 1/12/3 is whole, while old 0/12/3 and new 1/0/0 is
  // split. This needs a new name or date that had no records beforehand, as those would be counted
  // with the moved ones.
  const bool allOld = old.counts == original.counts && now.total() == 0;
  const bool allNew = old.total() == 0 && now.counts == original.counts;
  if (allOld || allNew) return "";
  return what + " split: before " + describe(original) + ", old " + describe(old) + ", new " + describe(now);
}

std::vector<std::string> findingsOf(const fs::path& dir) {
  std::vector<std::string> all;
  for (const CheckFinding& f : checkLog(dir).findings) all.push_back(f.what);
  return all;
}

// A write is open on the log while a rollback journal (or the super-journal of a write across
// files) stands beside the data files.
bool writing(const fs::path& dir) {
  // With the error code, a directory that cannot be opened reads as empty instead of throwing.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with("-journal") || name.find("-mj") != std::string::npos) return true;
  }
  return false;
}

// SIGKILL cannot be caught, so the program gets no chance to finish or undo its write, and it ends
// a process held by SIGSTOP as well. The wait lets the process go before its files are opened
// again.
void killNow(PtyTerminal& terminal) {
  ::kill(terminal.pid(), SIGKILL);
  terminal.waitForExit(5000);
}

}  // namespace

const char* nameOf(CrashOperation operation) {
  switch (operation) {
    case CrashOperation::LocationRename: return "location rename";
    case CrashOperation::SpeciesRename: return "species rename";
    case CrashOperation::TripMove: return "trip move";
    case CrashOperation::TripDelete: return "trip delete";
  }
  return "";
}

// A delay of 0 or more kills the program that many milliseconds after the last key; a negative one
// lets the write finish and measures it. The directory is really changed, so a further run on it
// starts from what this one left.
CrashOutcome crashDuring(const fs::path& korv, const fs::path& dir, CrashOperation operation, int delayMs) {
  CrashOutcome outcome;
  // Taken first, so that faults already in the log are not blamed on the crash.
  const std::vector<std::string> findingsBefore = findingsOf(dir);
  // What the operation will change.
  const std::string location = firstValue(dir / "LOCATION.DAT", "SELECT NAME FROM LOC ORDER BY NAME_KEYFORM LIMIT 1");
  // The keys sent below act on the first entry of the list, so the query has to pick the same
  // record as the screen does.
  const std::string species = firstValue(dir / "FISH.DAT", "SELECT ABBREV FROM FIS ORDER BY ABBREV_KEYFORM LIMIT 1");
  const std::string newLocation = "Zz Renamed Water";
  const std::string newSpecies = "ZZZ";
  const int64_t newDate = -dayNumber(1991, 1, 2);  // typed as 01/02/1991: a day no generated trip is on
  std::string tripLocation;
  int64_t tripDate = 0;

  // The renames are counted before the program starts. A trip is known only once the list shows
  // it, so its count is taken further down.
  Holding original;
  if (operation == CrashOperation::LocationRename) original = locationHolding(dir, location);
  if (operation == CrashOperation::SpeciesRename) original = speciesHolding(dir, species);

  PtyTerminal terminal;
  // The program did not get where it was led: what the screen showed instead.
  auto stuck = [&](std::string_view awaited, int = 0) {
    // The message travels in the split text, while reached is set only after the last screen has
    // appeared; the two together tell a lost script from a broken log.
    outcome.split = "waited in vain for \"" + std::string(awaited) + "\"; the screen:";
    for (int row = 1; row <= 25; ++row) outcome.split += "\n" + terminal.row(row);
    return outcome;
  };
  terminal.start(korv, dir, {"KORV_CLOCK=2026-12-16 10:41:58"});
  if (!terminal.waitForText("MAIN MENU", 10000)) return stuck("MAIN MENU", 10000);
  terminal.settle();
  // Each case below stops one key short of the write: lastKey starts it, and done judges from the
  // screen whether it is over.
  std::string lastKey;
  std::function<bool()> done;
  switch (operation) {
    case CrashOperation::LocationRename:
      terminal.press("t");
      if (!terminal.waitForText("TRAVEL LOG LOCATIONS")) return stuck("TRAVEL LOG LOCATIONS");
      terminal.press("\x1bOQ");  // F2: the highlighted (first) location
      if (!terminal.waitForText("LOCATION  INFORMATION")) return stuck("LOCATION  INFORMATION");
      terminal.press(newLocation);
      lastKey = kCtrlEnter;  // page 1 written: the rename goes through every file
      done = [&] { return terminal.shows("Operation Complete"); };
      break;
    case CrashOperation::SpeciesRename:
      terminal.press("u");
      if (!terminal.waitForText(" File Maintenance ")) return stuck(" File Maintenance ");
      terminal.press("\r");
      if (!terminal.waitForText(" Methods ")) return stuck(" Methods ");
      terminal.press("\r");
      if (!terminal.waitForText("AVAILABLE FISH")) return stuck("AVAILABLE FISH");
      terminal.press("\x1bOQ");  // F2: the first species
      if (!terminal.waitForText("FISH TYPE")) return stuck("FISH TYPE");
      terminal.press(newSpecies);
      lastKey = kCtrlEnter;
      // The form gone and the rename's own notice with it: the notice covers the form from
      // the rename's start, so the form's going alone says nothing about its end.
      done = [&] { return !terminal.shows("FISH TYPE") && !terminal.shows("FISH NAME CHANGED!"); };
      break;
    case CrashOperation::TripMove:
    case CrashOperation::TripDelete: {
      terminal.press("f");
      if (!terminal.waitForText("PREVIOUS TRIPS")) return stuck("PREVIOUS TRIPS");
      terminal.settle();
      // The highlighted trip, as the list shows it: its date (mm/dd/yy) and location.
      const std::string shownDate = terminal.text(6, 2, 8);
      tripLocation = std::string(terminal.text(6, 11, 20));
      // For an all-blank field the search gives npos, and npos + 1 wraps to 0, which leaves an
      // empty name.
      tripLocation = tripLocation.substr(0, tripLocation.find_last_not_of(' ') + 1);
      // The list shows a two-digit year, so the stored date is not worked out from it. Instead all
      // dates on file for the location are fetched, formatted the same way and compared.
      const std::string dates =
          firstValue(dir / "HDRLOG.DAT", "SELECT group_concat(DATE) FROM HDR WHERE LOCATION_KEYFORM = '" + keyForm(tripLocation) + "'");
      // For "-5,-12" the first pass reads -5 and moves to index 3; the second finds no comma,
      // reads to the end and stops the loop. If two dates format alike, the later one in the text
      // is kept.
      for (size_t at = 0; at < dates.size();) {
        const size_t comma = dates.find(',', at);
        const int64_t candidate = std::stoll(dates.substr(at, comma - at));
        if (formatDate(static_cast<DayNumber>(-candidate)) == shownDate) tripDate = candidate;
        at = comma == std::string::npos ? dates.size() : comma + 1;
      }
      if (tripDate == 0) return stuck("the highlighted trip on file");
      original = tripHolding(dir, tripLocation, tripDate);
      if (operation == CrashOperation::TripDelete) {
        terminal.press("\x1b[3~");  // Del
        if (!terminal.waitForText("Press ENTER to DELETE")) return stuck("Press ENTER to DELETE");
        lastKey = "\r";
        done = [&] { return !terminal.shows("Press ENTER to DELETE"); };
      } else {
        terminal.press("\r");  // the trip form, to change its date
        if (!terminal.waitForText("TRIP INFORMATION FORM")) return stuck("TRIP INFORMATION FORM");
        terminal.press("\r01/02/1991");
        lastKey = kCtrlEnter;
        done = [&] {
          // Unlike the other tests of completion, this one also acts: each time it is polled with
          // the warning on the screen, it answers with Enter.
          if (terminal.shows("WARNING!")) terminal.send("\r");  // analysis items left blank
          return terminal.shows("Operation Complete");
        };
      }
      break;
    }
  }
  outcome.reached = true;
  const auto sent = std::chrono::steady_clock::now();
  terminal.send(lastKey);
  if (delayMs >= 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    ::kill(terminal.pid(), SIGSTOP);  // held where it is while the screen and files are read
    // Read after the stop, so the journal and the screen describe the same moment. The short wait
    // that follows can only take in output the program had already sent.
    outcome.inTransaction = writing(dir);
    outcome.finished = terminal.waitFor(done, 20);
    killNow(terminal);
  } else {
    // The write's real start and end: when the files' journal appears and goes.
    auto since = [&] {
      return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count());
    };
    while (since() < 60000) {
      if (writing(dir)) {
        // A negative start means no journal seen yet. If one is seen at 12, 13 and 40 ms, the
        // start stays 12 and the end becomes 40.
        if (outcome.writeStartMs < 0) outcome.writeStartMs = since();
        outcome.writeEndMs = since();
      }
      if (terminal.waitFor(done, 1)) {
        outcome.finished = true;
        // The screen may report completion while a journal still stands, so the loop goes on until
        // it is gone or the minute is up.
        if (!writing(dir)) break;
      }
    }
    outcome.writeMs = since();
    killNow(terminal);
  }

  // The log as korv finds it when started again: opening it undoes a write cut short.
  {
    DataFiles files;
    for (RecordFile* file : files.all()) {
      // Opening alone is not enough: SQLite rolls back a leftover journal at the first read, which
      // the record count brings about. It must come before the read-only counts below, which could
      // not do it.
      if (file->open(dir)) (void)file->records();
    }
  }
  std::vector<std::string> findings = findingsOf(dir);
  for (const std::string& f : findings) {
    if (std::find(findingsBefore.begin(), findingsBefore.end(), f) == findingsBefore.end()) {
      outcome.split += (outcome.split.empty() ? "" : "; ") + f;
    }
  }
  std::string split;
  switch (operation) {
    case CrashOperation::LocationRename:
      split = splitBetween(original, locationHolding(dir, location), locationHolding(dir, newLocation), "location");
      break;
    case CrashOperation::SpeciesRename:
      split = splitBetween(original, speciesHolding(dir, species), speciesHolding(dir, newSpecies), "species");
      break;
    case CrashOperation::TripMove:
      split = splitBetween(original, tripHolding(dir, tripLocation, tripDate), tripHolding(dir, tripLocation, newDate), "trip");
      break;
    case CrashOperation::TripDelete: {
      const Holding now = tripHolding(dir, tripLocation, tripDate);
      // A delete has two whole ends: with 1/12/3/0 before, the same counts or all zeros. Something
      // like 0/12/3/0 is half done.
      if (now.counts != original.counts && now.total() != 0)
        split = "trip half deleted: before " + describe(original) + ", now " + describe(now);
      break;
    }
  }
  // Joined to any new findings, so an empty text means that the log came through whole.
  if (!split.empty()) outcome.split += (outcome.split.empty() ? "" : "; ") + split;
  return outcome;
}

}  // namespace korv::testing
