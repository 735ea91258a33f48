#include "tools/log_csv.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <map>
#include <sstream>

#include "common/records/data_files.h"
#include "common/values/dates.h"
#include "common/values/times.h"
#include "tests/support/temp_dir.h"
#include "tools/fishing_log_generator.h"
#include "tools/log_check.h"

namespace korv {
namespace {

using korv::testing::contentsOf;

void replaceIn(const std::filesystem::path& file, const std::string& from, const std::string& to) {
  std::string text = contentsOf(file);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  std::ofstream(file, std::ios::binary) << text;
}

struct LogCsvTest : ::testing::Test {
  void SetUp() override {
    ASSERT_EQ(createDataFiles(log), "");
    DataFiles files;
    for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(log));
    ASSERT_EQ(generateFishingLog(files, {.catches = 300, .seed = 7}), "");
    // A trip in Norwegian, Polish, Czech, French and German words.
    files.LOC.clear();
    files.LOC.NAME = "Øyeren";
    ASSERT_TRUE(files.LOC.add());
    files.FIS.clear();
    files.FIS.ABBREV = "ŠTI";
    files.FIS.DESCRIPTION = "Štika obecná";
    ASSERT_TRUE(files.FIS.add());
    files.HDR.clear();
    files.HDR.LOCATION = "Øyeren";
    files.HDR.DATE = -dayNumber(1994, 6, 2);
    files.HDR.MONTH = 6;
    files.HDR.COMMENTS = "Île d'Orléans næste år";
    files.HDR.AIR_TEMP = 61;
    files.HDR.BAROMETER = 30.12;
    files.HDR.WATER_TEMP = "58";
    files.HDR.WIND_SPEED = "10";
    files.HDR.WATER_LEVEL = 571;
    files.HDR.LEVEL_CHANGE = 0.5;
    files.HDR.BIGGEST = 27.75;  // as its catch has it
    files.HDR.BIGGEST_SPECIES = "ŠTI";
    ASSERT_TRUE(files.HDR.add());
    files.DTL.clear();
    files.DTL.LOCATION = "Øyeren";
    files.DTL.DATE = -dayNumber(1994, 6, 2);
    files.DTL.MONTH = 6;
    files.DTL.SPECIES = "ŠTI";
    files.DTL.CAUGHT = -1;
    files.DTL.AREA = "Szczupak łowisko";
    files.DTL.AVG_SIZE = 21.25;
    files.DTL.DEPTH = 12.5;
    files.DTL.TROLL_SPEED = 2.5;
    files.DTL.BIGGEST = 27.75;
    ASSERT_TRUE(files.DTL.add());
    files.REM.clear();
    files.REM.LOCATION = "Øyeren";
    files.REM.DATE = -dayNumber(1994, 6, 2);
    files.REM.REMARKS = "Žluťoučký kůň, Äsche und Hecht — Doré à l'aube";
    ASSERT_TRUE(files.REM.add());
  }
  korv::testing::TempDir dir;
  std::filesystem::path log = dir.path() / "log";
  std::filesystem::path csv = dir.path() / "csv";
};

TEST_F(LogCsvTest, ExportImportExportGivesTheSameFilesAndTheSameLog) {
  ASSERT_EQ(exportLog(log, csv), "");
  const std::filesystem::path copy = dir.path() / "copy";
  ASSERT_EQ(importLog(csv, copy), "");
  const std::filesystem::path again = dir.path() / "again";
  ASSERT_EQ(exportLog(copy, again), "");
  DataFiles original, imported;
  for (size_t i = 0; i < original.all().size(); ++i) {
    RecordFile& a = *original.all()[i];
    RecordFile& b = *imported.all()[i];
    ASSERT_TRUE(a.open(log));
    ASSERT_TRUE(b.open(copy));
    EXPECT_EQ(a.records(), b.records()) << a.fileName();
    const std::string name = std::string(a.fileName()).substr(0, std::string(a.fileName()).find('.')) + ".csv";
    EXPECT_EQ(contentsOf(csv / name), contentsOf(again / name)) << name;
  }
  // Loaded without its keys and words' index, the copy has them all again, in step.
  const CheckReport report = checkLog(copy);
  EXPECT_EQ(report.problems(), 0u) << (report.findings.empty() ? "" : report.findings[0].what);
  EXPECT_NE(contentsOf(csv / "REMLOG.csv").find("Žluťoučký kůň, Äsche und Hecht — Doré à l'aube"), std::string::npos);
  // Values as a person reads them: a date, a time, a positive number caught.
  const std::string catches = contentsOf(csv / "DTLLOG.csv");
  EXPECT_TRUE(catches.starts_with("LOCATION,DATE,MONTH,SEASON,AREA,TIME,SPECIES,CAUGHT,"));
  std::istringstream rows(catches);
  std::string header, first;
  std::getline(rows, header);
  std::getline(rows, first);
  std::vector<std::string> values;
  std::istringstream cells(first);
  for (std::string cell; std::getline(cells, cell, ',');) values.push_back(cell);
  ASSERT_GT(values.size(), 8u);
  EXPECT_EQ(values[1].size(), 10u);
  EXPECT_EQ(values[1][4], '-');
  EXPECT_EQ(values[5][2], ':');
  EXPECT_GT(std::stoi(values[7]), 0);
}

// In metric each measure's header names its unit and each figure is converted with the fewest
// decimals that come back to the stored one; imported, the log is the same log.
TEST_F(LogCsvTest, AMetricExportComesBackAsTheSameLog) {
  ASSERT_EQ(exportLog(log, csv, Units::Metric), "");
  auto rowOf = [&](const char* file, const std::string& starting) {
    std::istringstream lines(contentsOf(csv / file));
    std::map<std::string, std::string> row;
    std::string header, line;
    std::getline(lines, header);
    while (std::getline(lines, line) && !line.starts_with(starting)) {
    }
    std::istringstream names(header.substr(0, header.size() - 1)), values(line.substr(0, line.size() - 1));
    for (std::string name, value; std::getline(names, name, ',') && std::getline(values, value, ',');) row[name] = value;
    return row;
  };
  const std::map<std::string, std::string> trip = rowOf("HDRLOG.csv", "Øyeren,");
  const std::pair<const char*, const char*> tripFigures[] = {
      {"AIR_TEMP (°C)", "16"},    {"BAROMETER (hPa)", "1020"},   {"WATER_TEMP (°C)", "14.4"}, {"WIND_SPEED (km/h)", "16"},
      {"WATER_LEVEL (m)", "174"}, {"LEVEL_CHANGE (m)", "0.152"}, {"BARO_CHANGE (hPa)", ""},   {"SKY", ""}};
  for (const auto& [column, figure] : tripFigures) EXPECT_EQ(trip.at(column), figure) << column;
  const std::map<std::string, std::string> fish = rowOf("DTLLOG.csv", "Øyeren,");
  const std::pair<const char*, const char*> catchFigures[] = {
      {"AVG_SIZE (cm)", "53.98"}, {"DEPTH (m)", "3.81"}, {"TROLL_SPEED (km/h)", "4"}, {"BIGGEST (cm)", "70.485"}, {"CAUGHT", "1"}};
  for (const auto& [column, figure] : catchFigures) EXPECT_EQ(fish.at(column), figure) << column;

  const std::filesystem::path copy = dir.path() / "copy";
  ASSERT_EQ(importLog(csv, copy), "");
  const std::filesystem::path before = dir.path() / "before", after = dir.path() / "after";
  ASSERT_EQ(exportLog(log, before), "");
  ASSERT_EQ(exportLog(copy, after), "");
  for (const char* file : {"HDRLOG.csv", "DTLLOG.csv"}) EXPECT_EQ(contentsOf(before / file), contentsOf(after / file)) << file;

  // A unit the measure is not kept in is named.
  replaceIn(csv / "DTLLOG.csv", "DEPTH (m)", "DEPTH (fathoms)");
  EXPECT_EQ(importLog(csv, dir.path() / "target"), "DTLLOG.csv line 1: DEPTH is in m or ft, not fathoms");
}

TEST_F(LogCsvTest, ASpreadsheetEditComesBack) {
  ASSERT_EQ(exportLog(log, csv), "");
  std::ofstream(csv / "FISH.csv", std::ios::app) << "ZAN,\"Zander, \"\"Sandr\xC3\xA9\"\"\"\r\n";
  replaceIn(csv / "LOCATION.csv", "\r\n", "\r\n");  // untouched line ends stay as they are
  const std::filesystem::path copy = dir.path() / "copy";
  ASSERT_EQ(importLog(csv, copy), "");
  FishFile fish;
  ASSERT_TRUE(fish.open(copy));
  fish.ABBREV = "ZAN";
  ASSERT_TRUE(fish.get(fish.ABBREV_KEY));
  EXPECT_EQ(fish.DESCRIPTION.clip(), "Zander, \"Sandré\"");
}

TEST_F(LogCsvTest, ABadValueIsNamedAndNothingIsCreated) {
  ASSERT_EQ(exportLog(log, csv), "");
  struct Case {
    const char* file;
    std::string from, to;
    const char* says;
  };
  const std::string firstDtl = contentsOf(csv / "DTLLOG.csv").substr(contentsOf(csv / "DTLLOG.csv").find("\r\n") + 2, 60);
  const std::string tripDate = firstDtl.substr(firstDtl.find(',') + 1, 10);
  const Case cases[] = {
      {"DTLLOG.csv", "," + tripDate + ",", ",1994-13-01,", "DTLLOG.csv line 2, DATE: not a date (yyyy-mm-dd, m/d/yyyy or mm/dd/yy)"},
      {"FISH.csv", "\r\n", "\r\nWAL2,Walleye 中\r\n",
       "FISH.csv line 2, DESCRIPTION: the character U+4E2D takes two columns of the screen: the log cannot keep it"},
      {"METHODS.csv", "\r\n", "\r\n\"Open quote\r\n", "METHODS.csv line 2: a quoted value is never closed"},
      {"TACKLE.csv", "DESCRIPTION", "DESCRIPTON", "TACKLE.csv line 1: the header must be DESCRIPTION"},
      // Refused by the file, not the reading: its line named all the same.
      {"FISH.csv", "\r\n", "\r\nWAL,Walleye again\r\n", "FISH.csv line 3: FISH.DAT: CREATES DUPLICATE KEY (constraint failed)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const std::string before = contentsOf(csv / c.file);
    replaceIn(csv / c.file, c.from, c.to);
    const std::filesystem::path target = dir.path() / "target";
    EXPECT_EQ(importLog(csv, target), c.says);
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / ".target.importing"));
    std::ofstream(csv / c.file, std::ios::binary) << before;
  }
  // An existing log is never imported over.
  EXPECT_EQ(importLog(csv, log), log.string() + ": already exists and is not empty");
}

// A metric export (korvdata generate DIR 40 3, then export --units metric) opened in a
// spreadsheet and saved again as CSV (soffice --headless --infilter="CSV:44,34,76,1"
// --convert-to "csv:Text - txt - csv (StarCalc):44,34,76,1"): the sheet quotes the texts and
// writes times as 07:04:00 AM, the units stay in the headers, and every measure comes back
// to the log's own figure.
TEST(SpreadsheetCsv, AMetricSheetComesBackToTheLogsFigures) {
  korv::testing::TempDir dir;
  ASSERT_EQ(createDataFiles(dir.path() / "original"), "");
  {
    DataFiles files;
    for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(dir.path() / "original"));
    ASSERT_EQ(generateFishingLog(files, {.catches = 40, .seed = 3}), "");
  }
  ASSERT_EQ(importLog(std::filesystem::path(KORV_SOURCE_DIR) / "tools/testdata/spreadsheet-metric", dir.path() / "copy"), "");
  // Every measure of every trip and catch, figure for figure, in the order they were written.
  auto expectSameMeasures = [&](RecordFile& original, RecordFile& copy, std::initializer_list<int> fields) {
    ASSERT_TRUE(original.open(dir.path() / "original"));
    ASSERT_TRUE(copy.open(dir.path() / "copy"));
    original.set();
    copy.set();
    int compared = 0;
    while (original.next()) {
      ASSERT_TRUE(copy.next());
      for (const int field : fields) {
        EXPECT_EQ(copy.record().number(field), original.record().number(field)) << original.record().field(field).name;
      }
      ++compared;
    }
    EXPECT_EQ(compared, original.records());
  };
  using H = HdrLogFile::F;
  using D = DtlLogFile::F;
  HdrLogFile originalTrips, copiedTrips;
  expectSameMeasures(
      originalTrips, copiedTrips,
      {H::AIR_TEMP, H::BAROMETER, H::BARO_CHANGE, H::WIND_SPEED, H::WATER_TEMP, H::WATER_LEVEL, H::LEVEL_CHANGE, H::BIGGEST});
  DtlLogFile originalCatches, copiedCatches;
  expectSameMeasures(originalCatches, copiedCatches,
                     {D::AVG_SIZE, D::DEPTH, D::TROLL_SPEED, D::AIR_TEMP, D::BAROMETER, D::WIND_SPEED, D::WATER_TEMP, D::BIGGEST});
}

// The log exported, opened in a spreadsheet (LibreOffice Calc, en-US, special numbers
// detected) with one catch added by hand — date typed 5/25/2012, time 6:30 PM, the trip's
// biggest fish — and saved as CSV (soffice --headless --convert-to csv): times come back as
// 07:09:00 AM, new dates as 05/25/12. The import takes it and sets the trip's largest fish.
TEST(SpreadsheetCsv, ASavedSheetImportsWithItsLargestFishSet) {
  korv::testing::TempDir dir;
  ImportSummary summary;
  ASSERT_EQ(importLog(std::filesystem::path(KORV_SOURCE_DIR) / "tools/testdata/spreadsheet", dir.path() / "log/", &summary), "");
  EXPECT_EQ(summary.files, 12);
  EXPECT_EQ(summary.catches, 34);
  EXPECT_EQ(summary.trips, 7);
  EXPECT_EQ(summary.largestFishCorrected, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / ".log.importing"));
  DataFiles files;
  for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(dir.path() / "log"));
  files.HDR.LOCATION = "Lake Erie";
  files.HDR.DATE = -dayNumber(2012, 5, 25);
  ASSERT_TRUE(files.HDR.get(files.HDR.LOCATION_KEY));
  EXPECT_DOUBLE_EQ(files.HDR.BIGGEST, 31.5);
  EXPECT_EQ(files.HDR.BIGGEST_SPECIES.clip(), "WAL");
  EXPECT_EQ(files.HDR.MAJOR_HI.value(), timeValue(9, 55));  // 09:55:00 AM
  files.DTL.LOCATION = "Lake Erie";
  files.DTL.DATE = -dayNumber(2012, 5, 25);
  files.DTL.TIME = timeValue(18, 30);
  EXPECT_TRUE(files.DTL.get(files.DTL.TIME_KEY));
}

// The same sheet with two species named in French, saved by LibreOffice in its default
// single-byte character set (soffice --headless --convert-to "csv:Text - txt - csv
// (StarCalc):44,34,1": Windows-1252): read as such, said on the closing line, the letters kept.
TEST(SpreadsheetCsv, ASingleByteSaveIsReadAsWindows1252) {
  korv::testing::TempDir dir;
  ImportSummary summary;
  ASSERT_EQ(importLog(std::filesystem::path(KORV_SOURCE_DIR) / "tools/testdata/spreadsheet-1252", dir.path() / "log", &summary), "");
  EXPECT_EQ(summary.readAsWindows1252, (std::vector<std::string>{"FISH.csv"}));
  FishFile fish;
  ASSERT_TRUE(fish.open(dir.path() / "log"));
  for (const auto& [abbrev, description] : {std::pair{"WAL", "Doré jaune"}, std::pair{"SMB", "Achigan à grande"}}) {
    fish.ABBREV = abbrev;
    ASSERT_TRUE(fish.get(fish.ABBREV_KEY));
    EXPECT_EQ(fish.DESCRIPTION.clip(), description);
  }
  // A UTF-8 file with a stray single byte after UTF-8 letters is no Windows-1252 file: refused.
  const std::filesystem::path mixed = dir.path() / "mixed";
  std::filesystem::copy(std::filesystem::path(KORV_SOURCE_DIR) / "tools/testdata/spreadsheet", mixed);
  std::ofstream(mixed / "FISH.csv", std::ios::binary) << "ABBREV,DESCRIPTION\nWAL,Dor\xC3\xA9\nSMB,Achigan \xE0\n";
  EXPECT_NE(importLog(mixed, dir.path() / "log2").message().find("FISH.csv line 3, DESCRIPTION: the byte 0xE0 is not UTF-8"),
            std::string::npos);
}

// Times and dates in the forms spreadsheets write them, each read into one catch.
TEST_F(LogCsvTest, SpreadsheetTimesAndDatesAreRead) {
  ASSERT_EQ(exportLog(log, csv), "");
  const std::string catches = contentsOf(csv / "DTLLOG.csv");
  const size_t rowStart = catches.find("\r\n") + 2;
  std::vector<std::string> cells;
  {
    std::istringstream first(catches.substr(rowStart, catches.find("\r\n", rowStart) - rowStart));
    for (std::string cell; std::getline(first, cell, ',');) cells.push_back(cell);
  }
  struct Case {
    const char* date;
    const char* time;
    DayNumber day;  // 0: refused
    TimeValue stored;
  };
  const Case cases[] = {
      {"2024-05-18", "06:30", dayNumber(2024, 5, 18), timeValue(6, 30)},
      {"5/18/2024", "6:30", dayNumber(2024, 5, 18), timeValue(6, 30)},
      {"05/18/24", "06:30:00 AM", dayNumber(2024, 5, 18), timeValue(6, 30)},
      {"5/18/2024", "06:30:15 PM", dayNumber(2024, 5, 18), timeValue(18, 30, 15)},
      {"5/18/2024", "12:05:00 AM", dayNumber(2024, 5, 18), timeValue(0, 5)},
      {"5/18/2024", "12:05 pm", dayNumber(2024, 5, 18), timeValue(12, 5)},
      {"5/18/2024", "23:59:59.99", dayNumber(2024, 5, 18), timeValue(23, 59, 59, 99)},
      {"05/18/99", "18:30:00", dayNumber(1999, 5, 18), timeValue(18, 30)},
      {"2/30/2024", "06:30", 0, 0},
      {"5/18/2024", "13:30 PM", 0, 0},
      {"5/18/2024", "6:3", 0, 0},
      {"5/18/2024", "24:00", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.time);
    std::vector<std::string> row = cells;
    row[1] = c.date;
    row[5] = c.time;
    std::string line;
    for (const std::string& cell : row) line += (line.empty() ? "" : ",") + cell;
    std::ofstream(csv / "DTLLOG.csv", std::ios::binary) << catches.substr(0, rowStart) << line << "\r\n";
    const std::filesystem::path target = dir.path() / "target";
    std::filesystem::remove_all(target);
    const Problem error = importLog(csv, target);
    if (c.day == 0) {
      EXPECT_NE(error, "");
      continue;
    }
    ASSERT_EQ(error, "");
    DtlLogFile dtl;
    ASSERT_TRUE(dtl.open(target));
    dtl.set();
    ASSERT_TRUE(dtl.next());
    EXPECT_EQ(-dtl.DATE.value(), c.day);
    EXPECT_EQ(dtl.TIME.value(), c.stored);
  }
}

// Only regular files are read: a FIFO would block the import, a device never end.
TEST_F(LogCsvTest, WhatIsNotARegularFileIsRefused) {
  ASSERT_EQ(exportLog(log, csv), "");
  std::filesystem::remove(csv / "FISH.csv");
  ASSERT_EQ(::mkfifo((csv / "FISH.csv").c_str(), 0600), 0);
  EXPECT_EQ(importLog(csv, dir.path() / "a"), "FISH.csv: cannot be read (not a regular file)");
  std::filesystem::remove(csv / "FISH.csv");
  std::filesystem::create_symlink("/dev/zero", csv / "FISH.csv");
  EXPECT_EQ(importLog(csv, dir.path() / "b"), "FISH.csv: cannot be read (not a regular file)");
  for (const char* name : {"a", "b", ".a.importing", ".b.importing"}) EXPECT_FALSE(std::filesystem::exists(dir.path() / name)) << name;
}

// An export cut short by a full disk (here a file-size limit) leaves the earlier export whole.
TEST_F(LogCsvTest, AnExportThatFailsLeavesTheEarlierOneAsItWas) {
  ASSERT_EQ(exportLog(log, csv), "");
  std::map<std::string, std::string> before;
  for (const auto& entry : std::filesystem::directory_iterator(csv)) before[entry.path().filename()] = contentsOf(entry.path());
  DataFiles files;
  for (RecordFile* file : files.all()) ASSERT_TRUE(file->open(log));
  files.REM.set();
  ASSERT_TRUE(files.REM.next());
  files.REM.REMARKS = std::string(900, 'x');
  ASSERT_TRUE(files.REM.put());
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::_exit(exportLog(log, csv) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);  // failed, and said so
  std::map<std::string, std::string> after;
  for (const auto& entry : std::filesystem::directory_iterator(csv)) after[entry.path().filename()] = contentsOf(entry.path());
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace korv
