// The real korv binary in a pseudo-terminal, read back through a terminal emulator.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "common/records/data_files.h"
#include "common/values/dates.h"
#include "common/values/times.h"
#include "common/values/utf8.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/support/temp_dir.h"
#include "tools/fishing_log_generator.h"
#include "tools/log_csv.h"

namespace korv::testing {
namespace {

const std::filesystem::path kKorv = KORV_BINARY;

// A species and what a day's catches are caught with: trolling, light tackle, a pink jig.
void addFishAndTackle(DataFiles& files, const char* abbreviation, const char* description) {
  files.FIS.clear();
  files.FIS.ABBREV = abbreviation;
  files.FIS.DESCRIPTION = description;
  ASSERT_TRUE(files.FIS.add());
  files.MET.clear();
  files.MET.METHOD = "Trolling";
  ASSERT_TRUE(files.MET.add());
  files.TAC.clear();
  files.TAC.DESCRIPTION = "Light";
  ASSERT_TRUE(files.TAC.add());
  files.BAI.clear();
  files.BAI.TYPE = "Jig";
  ASSERT_TRUE(files.BAI.add());
  files.COL.clear();
  files.COL.BAIT = "Jig";
  files.COL.COLOR = "Pink";
  ASSERT_TRUE(files.COL.add());
}

struct KorvEndToEnd : ::testing::Test {
  KorvEndToEnd() { dir.createDataFiles(); }

  void startKorv() { terminal.start(kKorv, dir.path(), {"KORV_CLOCK=2026-12-16 10:41:58"}); }
  void expectCell(int row, int col, std::string_view text, int foreground, int background) {
    const CellLook look = terminal.cell(row, col);
    EXPECT_EQ(look.text, text) << "row " << row << " col " << col;
    EXPECT_EQ(look.foreground, foreground) << "row " << row << " col " << col;
    EXPECT_EQ(look.background, background) << "row " << row << " col " << col;
  }
  // What a terminal must get back on the way out: key modes popped, alternate screen left.
  void expectTerminalRestored() {
    const std::string& out = terminal.output();
    EXPECT_NE(out.find("\x1b[>4;2m"), std::string::npos);
    EXPECT_NE(out.rfind("\x1b[>4m"), std::string::npos);
    EXPECT_GT(out.rfind("\x1b[?1049l"), out.rfind("\x1b[>4;2m"));
    EXPECT_TRUE(terminal.cursorShown());
    // libvterm brings back the visibility saved on entering the alternate screen; a terminal
    // that does not must have been told to show the cursor after it was last hidden.
    EXPECT_TRUE(out.rfind("\x1b[?25l") == std::string::npos || out.rfind("\x1b[?25h") > out.rfind("\x1b[?25l"));
  }

  TempDir dir;
  PtyTerminal terminal;
};

TEST_F(KorvEndToEnd, StartupScreenTextsAndColoursAndTheClockRuns) {
  startKorv();
  ASSERT_TRUE(terminal.waitForText("Zandermoor(tm) VELL/Professional")) << terminal.row(25);
  terminal.settle();
  for (const char* name :
       {"methods", "location", "hotels", "hdrlog", "dtllog", "remlog", "fish", "bait", "patterns", "tackle", "areas", "colors"}) {
    EXPECT_TRUE(terminal.everShowed(std::string("OPENING FILE: ") + name)) << name;
  }
  EXPECT_EQ(terminal.text(10, 23, 14), "The ZANDERMOOR");
  EXPECT_EQ(terminal.text(10, 42, 17), "VELL Professional");
  EXPECT_EQ(terminal.text(11, 35, 12), "Version 3.0a");
  expectCell(10, 23, "T", 4, 7);
  expectCell(11, 46, "a", 4, 7);
  expectCell(1, 1, "░", 3, 1);
  expectCell(8, 21, "▒", 3, 1);
  expectCell(9, 22, " ", 0, 7);
  EXPECT_EQ(terminal.text(25, 2, 11), "Dec 16,2026");
  expectCell(25, 2, "D", 0, 7);
  expectCell(25, 25, "Z", 4, 7);
  expectCell(25, 21, "│", 0, 7);
  expectCell(25, 60, "│", 0, 7);
  EXPECT_EQ(terminal.text(25, 71, 10), "│ F1=HELP ");
  EXPECT_FALSE(terminal.everShowed("REBUILDING"));

  EXPECT_EQ(terminal.text(25, 14, 7), "10:41AM");
  EXPECT_TRUE(terminal.waitFor([&] { return terminal.text(25, 14, 7) == "10:42AM"; }, 5000));

  terminal.send("q");
  EXPECT_EQ(terminal.waitForExit(), 0);
  expectTerminalRestored();
}

TEST_F(KorvEndToEnd, MissingFileStopsWithEnterRepeatingAndEscEnding) {
  std::filesystem::remove(dir / "HOTELS.DAT");
  startKorv();
  ASSERT_TRUE(terminal.waitForText("hotels: FILE NOT FOUND"));
  terminal.settle();
  EXPECT_TRUE(terminal.waitForText("Program Stop "));
  EXPECT_TRUE(terminal.waitForText("Press Esc to quit program, Enter to continue"));
  EXPECT_TRUE(terminal.everShowed("OPENING FILE: location"));
  EXPECT_FALSE(terminal.everShowed("OPENING FILE: hdrlog"));
  for (int i = 0; i < 2; ++i) {
    terminal.send("\r");  // the stop comes again as it was: nothing on the screen changes to wait for
    EXPECT_FALSE(terminal.waitForExit(400));
    EXPECT_TRUE(terminal.waitForText("hotels: FILE NOT FOUND"));
  }
  terminal.send("\x1b");
  EXPECT_EQ(terminal.waitForExit(), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "HOTELS.DAT"));
  expectTerminalRestored();
}

TEST_F(KorvEndToEnd, DamagedKeysAreRebuiltOnceUnderTheNotice) {
  {
    DtlLogFile dtl;
    ASSERT_TRUE(dtl.open(dir.path()));
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "DTLLOG.DAT").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DROP INDEX \"DTL:AREA_KEY\"", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  startKorv();
  ASSERT_TRUE(terminal.waitForText("The ZANDERMOOR"));
  terminal.settle();
  EXPECT_TRUE(terminal.everShowed("REBUILDING KEY FILES FOR dtllog"));
  terminal.send("q");
  ASSERT_EQ(terminal.waitForExit(), 0);

  PtyTerminal again;
  again.start(kKorv, dir.path());
  ASSERT_TRUE(again.waitForText("The ZANDERMOOR"));
  EXPECT_TRUE(again.everShowed("OPENING FILE: dtllog"));
  EXPECT_FALSE(again.everShowed("REBUILDING"));
  again.send("q");
  EXPECT_EQ(again.waitForExit(), 0);
}

// One run owns a data directory: a second one says which process has the log open and
// ends without drawing or touching anything; once the first has ended, the log opens again.
TEST_F(KorvEndToEnd, SecondRunOnTheSameLogIsRefused) {
  startKorv();
  ASSERT_TRUE(terminal.waitForText("The ZANDERMOOR"));
  PtyTerminal second;
  second.start(kKorv, dir.path());
  EXPECT_EQ(second.waitForExit(), 3);
  const std::string said = second.output();
  EXPECT_NE(said.find("is open in another run (process " + std::to_string(terminal.pid()) + ")"), std::string::npos) << said;
  EXPECT_EQ(said.find("\x1b[?1049h"), std::string::npos);  // no full screen was set up
  terminal.send("q");
  ASSERT_EQ(terminal.waitForExit(), 0);

  PtyTerminal third;
  third.start(kKorv, dir.path());
  ASSERT_TRUE(third.waitForText("The ZANDERMOOR"));
  third.send("q");
  EXPECT_EQ(third.waitForExit(), 0);
}

// A terminal that cannot place the cursor is refused before anything is read from it.
TEST_F(KorvEndToEnd, TerminalWithoutCursorAddressingIsRefused) {
  terminal.start(kKorv, dir.path(), {"TERM=dumb"});
  EXPECT_EQ(terminal.waitForExit(), 2);
  EXPECT_NE(terminal.output().find("TERM=dumb cannot place the cursor"), std::string::npos) << terminal.output();
}

// The terminal's answer is read with the keys: the mode is pushed once it has come, and
// popped on the way out, by a quit and by a terminating signal alike.
TEST_F(KorvEndToEnd, KittyTerminalGetsItsModePushedAndPopped) {
  auto pushed = [](const PtyTerminal& t) { return t.output().find("\x1b[>1u") != std::string::npos; };
  terminal.answerKittyQuery();
  startKorv();
  ASSERT_TRUE(terminal.waitForText("The ZANDERMOOR"));
  ASSERT_TRUE(terminal.waitFor([&] { return pushed(terminal); }));
  terminal.send("\x1b[113u");  // 'q' as the kitty protocol reports it
  EXPECT_EQ(terminal.waitForExit(), 0);
  EXPECT_GT(terminal.output().rfind("\x1b[<u"), terminal.output().find("\x1b[>1u"));

  PtyTerminal signalled;
  signalled.answerKittyQuery();
  signalled.start(kKorv, dir.path());
  ASSERT_TRUE(signalled.waitFor([&] { return pushed(signalled); }));
  ::kill(signalled.pid(), SIGTERM);
  EXPECT_EQ(signalled.waitForExit(), 128 + SIGTERM);
  EXPECT_GT(signalled.output().rfind("\x1b[<u"), signalled.output().find("\x1b[>1u"));
}

TEST_F(KorvEndToEnd, TerminatingSignalRestoresTheTerminal) {
  startKorv();
  ASSERT_TRUE(terminal.waitForText("The ZANDERMOOR"));
  ::kill(terminal.pid(), SIGTERM);
  EXPECT_EQ(terminal.waitForExit(), 128 + SIGTERM);
  expectTerminalRestored();
}

TEST_F(KorvEndToEnd, TooSmallTerminalGetsAMessageUntilItGrows) {
  PtyTerminal small(24, 80);
  small.start(kKorv, dir.path());
  ASSERT_TRUE(small.waitForText("needs a terminal of at least 80 x 25"));
  small.send("x");  // typed blind: dropped
  EXPECT_FALSE(small.waitForExit(300));
  small.resize(25, 80);
  ASSERT_TRUE(small.waitForText("The ZANDERMOOR"));
  EXPECT_FALSE(small.waitForExit(300));
  small.send("q");
  EXPECT_EQ(small.waitForExit(), 0);
}

TEST_F(KorvEndToEnd, KeepsSpeciesAndMethodsFromTheMenus) {
  std::filesystem::copy_file(std::filesystem::path(KORV_SOURCE_DIR) / "data" / "korv.hlp", dir / "korv.hlp");
  auto press = [&](std::string_view keys) { terminal.press(keys); };
  startKorv();
  ASSERT_TRUE(terminal.waitForText("MAIN MENU"));
  terminal.settle();
  EXPECT_EQ(terminal.text(3, 6, 13), " Fishing Log ");
  expectCell(2, 37, "M", 4, 7);
  EXPECT_EQ(terminal.text(2, 36, 11), "◄MAIN MENU►");
  EXPECT_FALSE(terminal.cursorShown());  // a menu has no cursor; a form's field has

  press("u");  // Utilities, by its letter
  ASSERT_TRUE(terminal.waitForText(" File Maintenance "));
  press("\r");  // its first entry
  ASSERT_TRUE(terminal.waitForText(" Methods "));
  press("\r");  // Fish: the list is empty, so the add form opens at once
  ASSERT_TRUE(terminal.waitForText("FISH TYPE"));
  EXPECT_TRUE(terminal.waitForText("Record will be ADDED"));
  EXPECT_TRUE(terminal.cursorShown());
  press("WAL\rWalleye\r");
  ASSERT_TRUE(terminal.waitForGone("FISH TYPE"));
  press("\x1b[2~");  // Ins
  ASSERT_TRUE(terminal.waitForText("FISH TYPE"));
  press("PIKE\rNorthern Pike\x1b[27;5;13~");  // Ctrl+Enter saves the form
  ASSERT_TRUE(terminal.waitForGone("FISH TYPE"));
  // The list at its place: the species in abbreviation order, the bar on the new one.
  const int top = 6;  // the 15-row window is centred: rows 6 to 20, columns 18 to 63
  EXPECT_EQ(terminal.text(top + 1, 33, 14), "AVAILABLE FISH");
  EXPECT_EQ(terminal.text(top + 3, 24, 4), "PIKE");
  EXPECT_EQ(terminal.text(top + 3, 37, 13), "Northern Pike");
  EXPECT_EQ(terminal.text(top + 4, 24, 3), "WAL");
  expectCell(top + 3, 24, "P", 15, 1);
  expectCell(top + 4, 24, "W", 0, 7);

  press("\x1bOP");  // F1
  ASSERT_TRUE(terminal.waitForText("Help: AVAILABLE FISH"));
  press("\x1b");
  ASSERT_TRUE(terminal.waitForGone("Help: AVAILABLE FISH"));
  ASSERT_TRUE(terminal.waitForText("AVAILABLE FISH"));
  press("\x1b");  // leave the list
  ASSERT_TRUE(terminal.waitForGone("AVAILABLE FISH"));

  press("m");  // Methods, by its letter
  ASSERT_TRUE(terminal.waitForText("METHOD FORM"));
  press("Trolling\r");
  ASSERT_TRUE(terminal.waitForText("METHODS"));
  for (const char* method : {"Casting", "Jigging", "Drifting"}) {
    press("\x1b[2~");
    ASSERT_TRUE(terminal.waitForText("METHOD FORM"));
    press(std::string(method) + "\r");
    ASSERT_TRUE(terminal.waitForGone("METHOD FORM"));
  }
  press("jig");  // the locator finds Jigging once the typing has paused
  EXPECT_TRUE(terminal.waitForText("Find: jig"));
  EXPECT_TRUE(terminal.waitFor([&] {
    for (int row = 1; row <= 25; ++row) {
      if (terminal.row(row).find("Jigging") != std::string::npos && terminal.cell(row, 30).background == 1) return true;
    }
    return false;
  }));
  terminal.settle();
  press("\x1b[27;5;27~");  // Ctrl+Esc leaves the list
  ASSERT_TRUE(terminal.waitForGone("METHODS"));
  press("\x1b");
  ASSERT_TRUE(terminal.waitForGone(" Methods "));
  press("\x1b");
  ASSERT_TRUE(terminal.waitForGone(" File Maintenance "));
  terminal.send("q");
  EXPECT_EQ(terminal.waitForExit(), 0);

  FishFile fish;
  ASSERT_TRUE(fish.open(dir.path()));
  EXPECT_EQ(fish.records(), 2);
  MethodsFile methods;
  ASSERT_TRUE(methods.open(dir.path()));
  EXPECT_EQ(methods.records(), 4);
}

TEST_F(KorvEndToEnd, LogsAndMovesAndDeletesATripAtANewLocation) {
  auto press = [&](std::string_view keys) { terminal.press(keys); };
  startKorv();
  ASSERT_TRUE(terminal.waitForText("MAIN MENU"));
  terminal.settle();

  press("t");  // Travel Log: no location yet, so the form opens
  ASSERT_TRUE(terminal.waitForText("LOCATION  INFORMATION"));
  press("Lake Erie\rErie Marina\r");
  press("\x1b[27;5;13~");  // Ctrl+Enter: page 1 written, page 2 opens
  ASSERT_TRUE(terminal.waitForText("EMERGENCY RADIO and LORAN INFORMATION"));
  EXPECT_EQ(terminal.text(8, 36, 9), "Lake Erie");  // centred in 30 columns on the page
  press("\x1b[C\r16\r\x1b[27;5;13~");               // VHF on channel 16, then complete
  ASSERT_TRUE(terminal.waitForText("TRAVEL LOG LOCATIONS"));
  EXPECT_TRUE(terminal.waitForText("Lake Erie"));
  press("\x1b");

  press("f");  // Fishing Log: empty; a key starts a new trip with the location look-up
  ASSERT_TRUE(terminal.waitForText("PREVIOUS TRIPS"));
  press("\r");
  ASSERT_TRUE(terminal.waitForText("AVAILABLE LOCATIONS"));
  press("\r");
  ASSERT_TRUE(terminal.waitForText("TRIP INFORMATION FORM"));
  EXPECT_EQ(terminal.text(4, 31, 9), "Lake Erie");
  press("x");  // not a digit: the date takes nothing and the bell rings
  EXPECT_TRUE(terminal.waitFor([&] { return terminal.bells() == 1; }));
  press("01/11/94\r45\r");
  EXPECT_TRUE(terminal.waitForText("WINTER"));
  press("\x1b[27;5;13~");  // Ctrl+Enter: sky, water temperature and colour left blank
  for (int warning = 0; warning < 3; ++warning) {
    ASSERT_TRUE(terminal.waitForText("WARNING!")) << warning;
    press("\r");
  }
  ASSERT_TRUE(terminal.waitForText("PREVIOUS TRIPS"));
  EXPECT_EQ(terminal.text(6, 2, 8), "01/11/94");
  EXPECT_EQ(terminal.text(6, 11, 9), "Lake Erie");

  press("\r");  // change its date
  ASSERT_TRUE(terminal.waitForText("TRIP INFORMATION FORM"));
  press("\r07/04/95\x1b[27;5;13~");
  for (int warning = 0; warning < 3; ++warning) press("\r");
  ASSERT_TRUE(terminal.waitForText("Operation Complete"));
  press("\r");
  ASSERT_TRUE(terminal.waitForText("PREVIOUS TRIPS"));
  EXPECT_EQ(terminal.text(6, 2, 8), "07/04/95");
  expectCell(6, 2, "0", 15, 1);  // the bar on the moved trip

  press("\x1b[3~");  // Del
  ASSERT_TRUE(terminal.waitForText("Press ENTER to DELETE"));
  press("\r");
  EXPECT_TRUE(terminal.waitForGone("07/04/95"));
  press("\x1b");  // the empty list waits for a key: the look-up opens; leaving it closes the list
  press("\x1b");
  ASSERT_TRUE(terminal.waitForGone("PREVIOUS TRIPS"));
  terminal.send("q");
  EXPECT_EQ(terminal.waitForExit(), 0);

  HdrLogFile trips;
  ASSERT_TRUE(trips.open(dir.path()));
  EXPECT_EQ(trips.records(), 0);
  LocationFile locations;
  ASSERT_TRUE(locations.open(dir.path()));
  locations.NAME = "LAKE ERIE";
  ASSERT_TRUE(locations.get(locations.NAME_KEY));
  EXPECT_EQ(locations.RADIO.str(), "V");
  EXPECT_EQ(locations.CHANNEL.value(), 16);
}

}  // namespace
}  // namespace korv::testing

namespace korv::testing {
namespace {

// A day on the water logged whole through the real program: the reference tables are set
// up; the user adds a trip, three catches (through the look-ups, the second with Ctrl+D),
// remarks and two patterns, prints the trip, and sees the trips list's largest fish follow
// the catches when the biggest one is deleted.
TEST_F(KorvEndToEnd, LogsAWholeDayOnTheWaterAndPrintsIt) {
  {
    DataFiles files;
    for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(dir.path()));
    files.LOC.clear();
    files.LOC.NAME = "Erie";
    files.LOC.LORAN_DISPLAY = "L";
    files.LOC.RADIO = "C";
    files.LOC.CHANNEL = 9;
    ASSERT_TRUE(files.LOC.add());
    files.ARE.clear();
    files.ARE.LOCATION = "Erie";
    files.ARE.AREA = "North Reef";
    files.ARE.WAYPOINT = 4;
    files.ARE.COORD1 = "41.601";
    files.ARE.COORD2 = "-82.846";
    ASSERT_TRUE(files.ARE.add());
    addFishAndTackle(files, "WAL", "Walleye");
  }
  const std::filesystem::path printed = dir / "printed.txt";
  terminal.start(kKorv, dir.path(), {"KORV_CLOCK=2026-12-16 10:41:58", "KORV_PRINTER=>>" + printed.string()});
  auto press = [&](std::string_view keys) { terminal.press(keys); };
  const std::string ctrlEnter = "\x1b[27;5;13~";
  auto enters = [&](int count) {
    for (int i = 0; i < count; ++i) press("\r");
  };
  ASSERT_TRUE(terminal.waitForText("MAIN MENU"));
  terminal.settle();

  press("f");  // an empty log: a key starts a new trip at a location picked from the look-up
  press("\r");
  ASSERT_TRUE(terminal.waitForText("AVAILABLE LOCATIONS"));
  press("\r");
  ASSERT_TRUE(terminal.waitForText("TRIP INFORMATION FORM"));
  press("06/02/94\r61\r30.12\r\r\rSW\r10\rOvercast\r\r58\r\r\r\rStained\r\r");
  enters(8);                      // the solunar periods
  press("First ice-out trip\r");  // General Comments: the trip is written
  ASSERT_TRUE(terminal.waitForText("Select"));

  press("\x1bOQ");  // F2: no catches yet, so the catch form opens at once
  ASSERT_TRUE(terminal.waitForText("TRIP DETAIL INFORMATION"));
  press("15:15\rNowhere\r");  // an area not on file: its look-up
  ASSERT_TRUE(terminal.waitForText("AVAILABLE AREAS"));
  press("\r");
  EXPECT_EQ(terminal.text(12, 37, 6), "41.601");  // the picked area filled the reading
  enters(12);
  press("XX\r");  // a species not on file
  ASSERT_TRUE(terminal.waitForText("AVAILABLE FISH"));
  press("\r");
  press("3\r\r18\rTrolling\r\rLight\r12\rJig\rPink\r\r");
  ASSERT_TRUE(terminal.waitForText("LOCATION DETAIL"));
  EXPECT_TRUE(terminal.waitForText("Walleye"));

  press("\x1b[2~");  // Ins: Ctrl+D is offered
  ASSERT_TRUE(terminal.waitForText("to Duplicate Conditions"));
  press("\x04");  // Ctrl+D on the time: the time, area and conditions of the last catch
  EXPECT_EQ(terminal.text(5, 9, 5), "03:15");
  EXPECT_EQ(terminal.text(5, 29, 10), "North Reef");
  press("WAL\r1\r\r25\rTrolling\r\rLight\r12\rJig\rPink\r\r");
  press("\x1b[2~16:30\rNorth Reef\r");
  enters(12);
  press("WAL\r2\r\r20\rTrolling\r\rLight\r14\rJig\rPink\r\r");
  ASSERT_TRUE(terminal.waitForText("LOCATION DETAIL"));
  EXPECT_EQ(terminal.text(12, 58, 7), "04:30PM");
  press("\x1b");

  press("\x1bOR");  // F3: the remarks
  ASSERT_TRUE(terminal.waitForText("TRIP REMARKS"));
  press("Walleye on the reef edges." + ctrlEnter);
  press("\x1bOS");  // F4: the patterns; none yet
  ASSERT_TRUE(terminal.waitForText("PATTERN UPDATE FORM"));
  press("WAL\rJig the breaks\r\r\r");
  press("\x1b[2~WAL\rSlow trolling\r\x1b[C\r\r");
  ASSERT_TRUE(terminal.waitForText("Slow trolling"));
  press("\x1b");

  press("\x1b[27;3;112~");  // Alt+P: the trip report to the printer setting
  press("\r");              // the confirmation stop: the form closes
  ASSERT_TRUE(terminal.waitForText("PREVIOUS TRIPS"));
  EXPECT_EQ(terminal.text(6, 58, 6), " 25.00");
  EXPECT_EQ(terminal.text(6, 65, 7), "Walleye");

  press("\r");  // the trip again: its catches, the biggest deleted
  press("\x1bOQ");
  ASSERT_TRUE(terminal.waitForText("LOCATION DETAIL"));
  press("\x1b[B\x1b[3~");
  ASSERT_TRUE(terminal.waitForText("Press ENTER to DELETE"));
  press("\r\x1b\r");
  ASSERT_TRUE(terminal.waitForText("PREVIOUS TRIPS"));
  EXPECT_EQ(terminal.text(6, 58, 6), " 20.00");
  press("\x1b");
  terminal.send("q");
  EXPECT_EQ(terminal.waitForExit(), 0);

  std::ifstream in(printed, std::ios::binary);
  std::ostringstream job;
  job << in.rdbuf();
  EXPECT_NE(job.str().find("Trip Results Report"), std::string::npos);
  EXPECT_NE(job.str().find("EMERGENCY RADIO: CB  on Channel  9"), std::string::npos);
  EXPECT_NE(job.str().find("REMARKS: Walleye on the reef edges."), std::string::npos);
  EXPECT_NE(job.str().find("04:30PM"), std::string::npos);
}

// A day typed in metric (units.cfg): stored in the log's own units, shown again as typed on
// the screens and on paper, and the same log shows its own figures once the setting is gone.
TEST_F(KorvEndToEnd, TakesADayTypedInMetricAndKeepsTheLogsOwnUnits) {
  {
    DataFiles files;
    for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(dir.path()));
    files.LOC.clear();
    files.LOC.NAME = "Mjøsa";
    ASSERT_TRUE(files.LOC.add());
    files.ARE.clear();
    files.ARE.LOCATION = "Mjøsa";
    files.ARE.AREA = "Helgøya";
    ASSERT_TRUE(files.ARE.add());
    addFishAndTackle(files, "ØRR", "Ørret");
  }
  std::ofstream(dir / "units.cfg") << "# the log in metric\nunits = metric\n";
  const std::filesystem::path printed = dir / "printed.txt";
  terminal.start(kKorv, dir.path(), {"KORV_CLOCK=2026-12-16 10:41:58", "KORV_PRINTER=>>" + printed.string()});
  auto press = [&](std::string_view keys) { terminal.press(keys); };
  ASSERT_TRUE(terminal.waitForText("MAIN MENU"));
  terminal.settle();
  press("f");
  press("\r");
  ASSERT_TRUE(terminal.waitForText("AVAILABLE LOCATIONS"));
  press("\r");
  ASSERT_TRUE(terminal.waitForText("TRIP INFORMATION FORM"));
  // 16 °C, 1013 hPa, wind 12 km/h (the log keeps whole mph: 7 mph, 11 km/h), water 13 °C.
  press("06/02/24\r16\r1013\r\r\rSW\r12\rOvercast\r\r13\r\r\r\rClear\r\r");
  for (int i = 0; i < 8; ++i) press("\r");
  press("Metric day\r");
  ASSERT_TRUE(terminal.waitForText("Select"));
  EXPECT_EQ(terminal.text(8, 19, 3), " 16");
  EXPECT_EQ(terminal.text(8, 41, 5), " 1013");
  EXPECT_EQ(terminal.text(9, 36, 2), "11");
  EXPECT_EQ(terminal.text(12, 22, 2), "13");

  press("\x1bOQ");  // F2: the first catch
  ASSERT_TRUE(terminal.waitForText("TRIP DETAIL INFORMATION"));
  EXPECT_EQ(terminal.text(10, 27, 4), "KM/H");
  press("14:30\rHelgøya\r");
  for (int i = 0; i < 12; ++i) press("\r");
  // One trout of 64.5 cm, trolled at 3.0 km/h (kept as 3.1: the log keeps 0.1 mph) at 3.5 m.
  press("ØRR\r1\r64.5\r\rTrolling\r3.0\rLight\r3.5\rJig\rPink\r\r");
  if (!terminal.waitForText("LOCATION DETAIL", 2000))
    for (int r = 1; r <= 25; ++r) std::fprintf(stderr, "%s\n", terminal.row(r).c_str());
  ASSERT_TRUE(terminal.waitForText("LOCATION DETAIL"));
  EXPECT_TRUE(terminal.waitForText("  64.5"));
  press("\x1b");
  press("\x1b[27;3;112~");  // Alt+P: the trip report
  press("\r");
  ASSERT_TRUE(terminal.waitForText("PREVIOUS TRIPS"));
  EXPECT_EQ(terminal.text(6, 58, 6), "  64.5");
  press("\x1b");
  terminal.send("q");
  ASSERT_EQ(terminal.waitForExit(), 0);

  {
    DataFiles files;
    for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(dir.path()));
    files.HDR.set();
    ASSERT_TRUE(files.HDR.next());
    EXPECT_EQ(files.HDR.AIR_TEMP.value(), 61);
    EXPECT_DOUBLE_EQ(files.HDR.BAROMETER.value(), 29.91);
    EXPECT_EQ(files.HDR.WIND_SPEED.clip(), "7");
    EXPECT_EQ(files.HDR.WATER_TEMP.clip(), "55");
    EXPECT_DOUBLE_EQ(files.HDR.BIGGEST.value(), 25.39);
    files.DTL.set();
    ASSERT_TRUE(files.DTL.next());
    EXPECT_DOUBLE_EQ(files.DTL.AVG_SIZE.value(), 25.39);
    EXPECT_DOUBLE_EQ(files.DTL.TROLL_SPEED.value(), 1.9);
    EXPECT_DOUBLE_EQ(files.DTL.DEPTH.value(), 11.48);
  }
  std::ifstream in(printed, std::ios::binary);
  std::ostringstream job;
  job << in.rdbuf();
  EXPECT_NE(job.str().find("AIR TEMP:  16"), std::string::npos) << job.str();
  EXPECT_NE(job.str().find("BAROMETER:  1013"), std::string::npos);
  EXPECT_NE(job.str().find("WIND DIRECTION: SW  @ 11"), std::string::npos);
  EXPECT_NE(job.str().find("WATER TEMP: 13"), std::string::npos);

  std::filesystem::remove(dir / "units.cfg");  // the same log in its own units
  PtyTerminal again;
  again.start(kKorv, dir.path(), {"KORV_CLOCK=2026-12-16 10:41:58"});
  ASSERT_TRUE(again.waitForText("MAIN MENU"));
  again.settle();
  again.press("f");
  ASSERT_TRUE(again.waitForText("PREVIOUS TRIPS"));
  EXPECT_EQ(again.text(6, 58, 6), " 25.39");
  again.press("\x1b");
  again.send("q");
  EXPECT_EQ(again.waitForExit(), 0);
}

// The log program hands over to the analysis program and gets the terminal back from it.
TEST_F(KorvEndToEnd, AnalysesALocationAndComesBack) {
  {
    DataFiles files;
    for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(dir.path()));
    files.LOC.clear();
    files.LOC.NAME = "Erie";
    files.LOC.LORAN_DISPLAY = "L";
    ASSERT_TRUE(files.LOC.add());
    files.FIS.clear();
    files.FIS.ABBREV = "WAL";
    files.FIS.DESCRIPTION = "Walleye";
    ASSERT_TRUE(files.FIS.add());
    const int days[] = {dayNumber(1994, 6, 2), dayNumber(1994, 6, 9), dayNumber(1994, 10, 20)};
    for (int i = 0; i < 3; ++i) {
      files.HDR.clear();
      files.HDR.LOCATION = "Erie";
      files.HDR.DATE = -days[i];
      files.HDR.MONTH = monthOf(days[i]);
      files.HDR.MOON = "FQ";
      ASSERT_TRUE(files.HDR.add());
      files.DTL.clear();
      files.DTL.LOCATION = "Erie";
      files.DTL.DATE = -days[i];
      files.DTL.MONTH = monthOf(days[i]);
      files.DTL.TIME = (6 + i) * kHundredthsPerHour + 1;
      files.DTL.SPECIES = "WAL";
      files.DTL.CAUGHT = -(i + 2);
      files.DTL.AREA = "North Reef";
      files.DTL.METHOD = "Trolling";
      files.DTL.BAIT = "Jig";
      files.DTL.AVG_SIZE = 3;
      files.DTL.BIGGEST = 4 + i;
      ASSERT_TRUE(files.DTL.add());
    }
  }
  const std::filesystem::path printed = dir / "printed.txt";
  terminal.start(kKorv, dir.path(), {"KORV_CLOCK=2026-12-16 10:41:58", "KORV_PRINTER=>>" + printed.string()});
  auto press = [&](std::string_view keys) { terminal.press(keys); };
  ASSERT_TRUE(terminal.waitForText("MAIN MENU"));
  terminal.settle();
  press("s");  // Summary Analysis: korvan takes over and asks for the location
  ASSERT_TRUE(terminal.waitForText("Erie"));
  press("\r");
  ASSERT_TRUE(terminal.waitForText("FISHING LOG ANALYSIS MENU"));
  EXPECT_TRUE(terminal.waitForText("<F10> = RESET"));

  press("\x1b[21~");  // F10: the parameters; F8 the season, SUMMER
  ASSERT_TRUE(terminal.waitForText("CURRENT ANALYSIS PARAMETERS"));
  press("\x1b[19~");
  ASSERT_TRUE(terminal.waitForText("SET SEASON for ANALYSIS"));
  press("\x1b[C\x1b[C\r");
  ASSERT_TRUE(terminal.waitForText("JUN-AUG"));
  press("\r");  // Enter starts the analysis with that set
  ASSERT_TRUE(terminal.waitForText("FISHING LOG ANALYSIS MENU"));
  EXPECT_TRUE(terminal.waitForText("SUMMER"));

  press("a");  // Areas over the summer: the October catch is not in it
  ASSERT_TRUE(terminal.waitForText("AREA Analysis"));
  press("\x1bs");
  ASSERT_TRUE(terminal.waitForText("S U M M A R Y"));
  EXPECT_TRUE(terminal.waitForText("Most Productive Areas"));
  EXPECT_TRUE(terminal.waitForText("    5 Walleye"));
  press("\x1b");
  ASSERT_TRUE(terminal.waitForText("AREA Analysis"));
  EXPECT_FALSE(std::filesystem::exists(dir / "rp3.tmp"));
  press("\x1b");
  ASSERT_TRUE(terminal.waitForText("FISHING LOG ANALYSIS MENU"));
  press("\x1b[21~");  // back to every month: the season window left with Esc
  ASSERT_TRUE(terminal.waitForText("CURRENT ANALYSIS PARAMETERS"));
  press("\x1b[19~");
  ASSERT_TRUE(terminal.waitForText("SET SEASON for ANALYSIS"));
  press("\x1b");
  terminal.settle();
  press("\r");
  ASSERT_TRUE(terminal.waitForText("FISHING LOG ANALYSIS MENU"));

  press("t");  // Times: the catches, the most fish first
  ASSERT_TRUE(terminal.waitForText("TIME Analysis"));
  EXPECT_TRUE(terminal.waitForText("08:00AM"));
  press("\x1bs");  // Alt+S: the summary in the viewer
  ASSERT_TRUE(terminal.waitForText("S U M M A R Y"));
  EXPECT_TRUE(terminal.waitForText("Esc=Quit"));
  EXPECT_TRUE(terminal.waitForText("    9 Walleye"));
  EXPECT_TRUE(std::filesystem::exists(dir / "rp3.tmp"));
  press("\x1b");  // out of the viewer: the summary's file goes
  ASSERT_TRUE(terminal.waitForText("TIME Analysis"));
  EXPECT_FALSE(std::filesystem::exists(dir / "rp3.tmp"));
  press("\x1bp");  // Alt+P: the summary alone, printed
  ASSERT_TRUE(terminal.waitForText("PRINT OPTIONS"));
  press("\x1b[B\x1b[B\r");
  ASSERT_TRUE(terminal.waitForText("TIME Analysis"));
  terminal.settle();
  press("\x1b");
  ASSERT_TRUE(terminal.waitForText("FISHING LOG ANALYSIS MENU"));

  press("q");  // Quit: back to the log program
  ASSERT_TRUE(terminal.waitForText("MAIN MENU"));
  EXPECT_TRUE(terminal.waitForGone("FISHING LOG ANALYSIS MENU"));
  terminal.settle();
  terminal.send("q");
  EXPECT_EQ(terminal.waitForExit(), 0);
  expectTerminalRestored();

  std::ifstream in(printed, std::ios::binary);
  std::ostringstream job;
  job << in.rdbuf();
  EXPECT_NE(job.str().find("Summary Analysis Only"), std::string::npos);
  EXPECT_NE(job.str().find("S U M M A R Y   A N A L Y S I S"), std::string::npos);
  EXPECT_EQ(job.str().find("\r***"), std::string::npos);  // no detail printed
}

// With no location on file the analysis says so and hands back at once.
TEST_F(KorvEndToEnd, AnalysisWithoutLocationsHandsBack) {
  startKorv();
  ASSERT_TRUE(terminal.waitForText("MAIN MENU"));
  terminal.settle();
  terminal.press("s");
  ASSERT_TRUE(terminal.waitForText("THERE ARE NO LOCATIONS"));
  terminal.press("\r");
  ASSERT_TRUE(terminal.waitForText("MAIN MENU"));
  terminal.settle();
  terminal.send("q");
  EXPECT_EQ(terminal.waitForExit(), 0);
}

// A backup made from the menus opens as the same log.
TEST_F(KorvEndToEnd, BacksTheLogUpAndTheBackupOpensAsTheSameLog) {
  {
    DataFiles files;
    for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(dir.path()));
    files.LOC.clear();
    files.LOC.NAME = "Erie";
    ASSERT_TRUE(files.LOC.add());
    for (int day : {2, 9}) {
      files.HDR.clear();
      files.HDR.LOCATION = "Erie";
      files.HDR.DATE = -dayNumber(1994, 6, day);
      files.HDR.MONTH = 6;
      files.HDR.COMMENTS = day == 2 ? "Ice-out on the reef" : "Windy, fished the lee";
      ASSERT_TRUE(files.HDR.add());
    }
  }
  const std::filesystem::path backup = dir / "backup";
  std::filesystem::create_directory(backup);
  startKorv();
  ASSERT_TRUE(terminal.waitForText("MAIN MENU"));
  terminal.settle();
  terminal.press("u");
  ASSERT_TRUE(terminal.waitForText(" File Backup "));
  terminal.press("\x1b[B\x1b[B\r");
  ASSERT_TRUE(terminal.waitForText("SET BACK-UP DESTINATION"));
  terminal.press(backup.string() + "\r");
  ASSERT_TRUE(terminal.waitFor([&] { return !terminal.shows("SET BACK-UP DESTINATION"); }));
  terminal.settle();
  terminal.press("\x1b");
  terminal.settle();
  terminal.send("q");
  EXPECT_EQ(terminal.waitForExit(), 0);

  PtyTerminal second;
  second.start(kKorv, backup, {"KORV_CLOCK=2026-12-16 10:41:58"});
  ASSERT_TRUE(second.waitForText("MAIN MENU"));
  second.settle();
  second.press("f");
  ASSERT_TRUE(second.waitForText("PREVIOUS TRIPS"));
  EXPECT_TRUE(second.waitForText("06/09/94"));
  EXPECT_TRUE(second.waitForText("06/02/94"));
  second.press("\x1b");
  second.settle();
  second.send("q");
  EXPECT_EQ(second.waitForExit(), 0);
}

// Started without a terminal (a script, a pipe): a clear message and an exit, never a hang.
TEST_F(KorvEndToEnd, WithoutATerminalSaysSoAndEnds) {
  const std::string command = "cd '" + dir.path().string() + "' && timeout 10 '" + kKorv.string() + "' < /dev/null 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string said;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) said += buffer;
  const int status = ::pclose(pipe);
  EXPECT_EQ(WEXITSTATUS(status), 2);  // 124 would be the timeout's
  EXPECT_EQ(said, "korv: needs a terminal on standard input and output\n");
}

// A log taken out as CSV and brought back shows the same trips.
TEST_F(KorvEndToEnd, ALogBroughtBackFromCsvShowsTheSameTrips) {
  {
    DataFiles files;
    for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(dir.path()));
    ASSERT_EQ(generateFishingLog(files, {.catches = 400, .seed = 5}), "");
  }
  ASSERT_EQ(exportLog(dir.path(), dir / "csv"), "");
  ASSERT_EQ(importLog(dir / "csv", dir / "imported"), "");
  auto tripRows = [](const std::filesystem::path& where) {
    PtyTerminal screen;
    screen.start(kKorv, where, {"KORV_CLOCK=2026-12-16 10:41:58"});
    std::string rows;
    if (!screen.waitForText("MAIN MENU")) return rows;
    screen.settle();
    screen.press("f");
    if (!screen.waitForText("PREVIOUS TRIPS")) return rows;
    screen.settle();
    for (int row = 6; row <= 20; ++row) rows += screen.row(row) + "\n";
    screen.press("\x1b");
    screen.settle();
    screen.send("q");
    screen.waitForExit();
    return rows;
  };
  const std::string original = tripRows(dir.path());
  EXPECT_NE(original.find("/"), std::string::npos);
  EXPECT_EQ(tripRows(dir / "imported"), original);
}

// Names in Norwegian, Polish, Czech, French and German typed into korv: kept as typed, listed
// by their upper case, found by the locator in either case, a species renamed in every file
// that names it (whatever case it was written in), a location printed; a character no cell
// can hold is refused by name.
TEST_F(KorvEndToEnd, KeepsNamesInEveryAlphabet) {
  {
    DataFiles files;
    for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(dir.path()));
    for (const char* name : {"Île d'Orléans", "Müggelsee", "Jezioro Śniardwy", "Øyeren", "Přehrada Lipno", "Lake Erie"}) {
      files.LOC.clear();
      files.LOC.NAME = name;
      ASSERT_TRUE(files.LOC.add());
    }
    files.DTL.clear();
    files.DTL.LOCATION = "Øyeren";
    files.DTL.DATE = -dayNumber(1994, 6, 2);
    files.DTL.SPECIES = "ørr";  // written in another case than the species list's
    files.DTL.CAUGHT = -2;
    ASSERT_TRUE(files.DTL.add());
  }
  const std::filesystem::path printed = dir / "printed.txt";
  terminal.start(kKorv, dir.path(), {"KORV_CLOCK=2026-12-16 10:41:58", "KORV_PRINTER=>>" + printed.string()});
  auto press = [&](std::string_view keys) { terminal.press(keys); };
  ASSERT_TRUE(terminal.waitForText("MAIN MENU"));
  terminal.settle();

  press("u");
  ASSERT_TRUE(terminal.waitForText(" File Maintenance "));
  press("\r");
  ASSERT_TRUE(terminal.waitForText(" Methods "));
  press("\r");  // Fish: none yet, the add form opens
  ASSERT_TRUE(terminal.waitForText("FISH TYPE"));
  press("中");  // two columns wide: said, not kept
  EXPECT_TRUE(terminal.waitForText("U+4E2D TAKES TWO COLUMNS: NOT KEPT"));
  press("ØRR\rØrret\r");
  ASSERT_TRUE(terminal.waitForGone("FISH TYPE"));
  const std::pair<const char*, const char*> species[] = {
      {"SZC", "Szczupak łowiony"}, {"ŠTI", "Štika obecná"}, {"DOR", "Doré jaune"}, {"ÄSC", "Äsche"}};
  for (const auto& [abbrev, description] : species) {
    press("\x1b[2~");
    ASSERT_TRUE(terminal.waitForText("FISH TYPE"));
    press(std::string(abbrev) + "\r" + description + "\x1b[27;5;13~");
    ASSERT_TRUE(terminal.waitForGone("FISH TYPE"));
  }
  // By the code points of their upper case: D, S, Ä, Ø, Š.
  const int top = 6;
  terminal.settle();
  const std::pair<const char*, const char*> listed[] = {
      {"DOR", "Doré jaune"}, {"SZC", "Szczupak łowiony"}, {"ÄSC", "Äsche"}, {"ØRR", "Ørret"}, {"ŠTI", "Štika obecná"}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(terminal.text(top + 3 + i, 24, 3), listed[i].first);
    EXPECT_EQ(terminal.text(top + 3 + i, 37, static_cast<int>(utf8::length(listed[i].second))), listed[i].second);
  }
  EXPECT_EQ(terminal.text(top + 1, 33, 14), "AVAILABLE FISH");  // the frame stands where it stood

  press("\x1b[H\x1b[B\x1b[B\x1b[B");  // Home, then down to ØRR
  EXPECT_TRUE(terminal.waitFor([&] { return terminal.cell(top + 6, 24).background == 1; }));
  terminal.settle();
  press("\x1bOQ");  // F2 on ØRR: renamed SJØ
  ASSERT_TRUE(terminal.waitForText("FISH TYPE"));
  press("SJØ\x1b[27;5;13~");
  ASSERT_TRUE(terminal.waitForGone("FISH TYPE"));
  terminal.settle();
  EXPECT_EQ(terminal.text(top + 4, 24, 3), "SJØ");  // now between DOR and SZC
  press("\x1b[27;5;27~");
  ASSERT_TRUE(terminal.waitForGone("AVAILABLE FISH"));
  press("\x1b");
  ASSERT_TRUE(terminal.waitForGone(" Methods "));
  press("\x1b");
  ASSERT_TRUE(terminal.waitForGone(" File Maintenance "));

  press("t");  // the locations, by their upper case
  ASSERT_TRUE(terminal.waitForText("TRAVEL LOG LOCATIONS"));
  terminal.settle();
  const char* places[] = {"Jezioro Śniardwy", "Lake Erie", "Müggelsee", "Přehrada Lipno", "Île d'Orléans", "Øyeren"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(terminal.text(8 + i, 26, static_cast<int>(utf8::length(places[i]))), places[i]);
  press("île");  // lower case finds the upper
  EXPECT_TRUE(terminal.waitForText("Find: île"));
  EXPECT_TRUE(terminal.waitFor([&] { return terminal.cell(12, 26).background != terminal.cell(13, 26).background; }));
  terminal.settle();
  press("\x1b[27;3;112~");  // Alt+P: the location report
  EXPECT_TRUE(terminal.waitForText("Report printed"));
  press("\x1b[27;5;27~");
  ASSERT_TRUE(terminal.waitForGone("TRAVEL LOG LOCATIONS"));
  terminal.settle();
  terminal.send("q");
  EXPECT_EQ(terminal.waitForExit(), 0);

  std::ifstream in(printed, std::ios::binary);
  std::stringstream report;
  report << in.rdbuf();
  EXPECT_NE(report.str().find("Île d'Orléans"), std::string::npos) << report.str();
  DtlLogFile DTL;
  ASSERT_TRUE(DTL.open(dir.path()));
  DTL.set();
  ASSERT_TRUE(DTL.next());
  EXPECT_EQ(DTL.SPECIES.clip(), "SJØ");
  FishFile FIS;
  ASSERT_TRUE(FIS.open(dir.path()));
  EXPECT_EQ(FIS.records(), 5);
}

// Alt+F finds trips by the words of their remarks and opens one; korvan's charts page
// through the set of a location.
TEST_F(KorvEndToEnd, FindsTripsByTheirWordsAndChartsALocation) {
  {
    DataFiles files;
    for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(dir.path()));
    ASSERT_EQ(generateFishingLog(files, {.catches = 400, .seed = 5}), "");
  }
  auto press = [&](std::string_view keys) { terminal.press(keys); };
  startKorv();
  ASSERT_TRUE(terminal.waitForText("MAIN MENU"));
  terminal.settle();
  press("f");
  ASSERT_TRUE(terminal.waitForText("PREVIOUS TRIPS"));
  EXPECT_TRUE(terminal.waitForText("<Alt-F>= Find Words"));
  press(
      "\x1b"
      "f");
  ASSERT_TRUE(terminal.waitForText("patterns or catch details hold the words:"));
  press("EAST RAMP\r");
  ASSERT_TRUE(terminal.waitForText("TRIPS FOUND"));
  EXPECT_TRUE(terminal.waitForText("with \"EAST RAMP\""));
  const std::string first = terminal.text(6, 2, 8);
  EXPECT_EQ(first.size(), 8u);
  EXPECT_EQ(first[2], '/');
  press("\r");  // the first trip found, in the trip form
  ASSERT_TRUE(terminal.waitForText("TRIP INFORMATION FORM"));
  EXPECT_TRUE(terminal.waitForText(first));
  press("\x1b[27;5;27~");  // Ctrl+Esc
  ASSERT_TRUE(terminal.waitForText("TRIPS FOUND"));
  press("\x1b");
  ASSERT_TRUE(terminal.waitForText("PREVIOUS TRIPS"));
  press("\x1b");
  ASSERT_TRUE(terminal.waitForText("MAIN MENU"));
  terminal.settle();

  press("s");  // the analysis: the first location, then Charts
  ASSERT_TRUE(terminal.waitForText("LOCATIONS for ANALYSIS"));
  press("\r");
  ASSERT_TRUE(terminal.waitForText("FISHING LOG ANALYSIS MENU"));
  EXPECT_TRUE(terminal.waitForText(" Charts "));
  press("c");
  ASSERT_TRUE(terminal.waitForText("FISH PER TRIP BY HOUR OF DAY"));
  EXPECT_TRUE(terminal.waitForText("Page 1 of"));
  press("\x1b[6~");  // PgDn: the hours took one page; the months
  ASSERT_TRUE(terminal.waitForText("FISH PER TRIP BY MONTH"));
  EXPECT_TRUE(terminal.waitForText("January"));
  EXPECT_TRUE(terminal.waitForText("/trip ("));
  press("t");  // the totals
  ASSERT_TRUE(terminal.waitForText("FISH CAUGHT BY MONTH"));
  press("\x1b");
  ASSERT_TRUE(terminal.waitForText("FISHING LOG ANALYSIS MENU"));
  press("q");
  ASSERT_TRUE(terminal.waitForText("MAIN MENU"));
  terminal.settle();
  terminal.send("q");
  EXPECT_EQ(terminal.waitForExit(), 0);
  expectTerminalRestored();
}

}  // namespace
}  // namespace korv::testing
