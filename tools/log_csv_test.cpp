#include "tools/log_csv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/records/data_files.h"
#include "tests/support/temp_dir.h"
#include "tools/fishing_log_generator.h"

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
  EXPECT_EQ(fish.DESCRIPTION.clip(), "Zander, \"Sandr\x82\"");  // the é in the log's own characters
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
      {"DTLLOG.csv", "," + tripDate + ",", ",1994-13-01,", "DTLLOG.csv line 2, DATE: not a date (yyyy-mm-dd)"},
      {"FISH.csv", "\r\n", "\r\nWAL2,Walleye \xE2\x82\xAC\r\n", "FISH.csv line 2, DESCRIPTION: a character the log cannot keep"},
      {"METHODS.csv", "\r\n", "\r\n\"Open quote\r\n", "METHODS.csv line 2: a quoted value is never closed"},
      {"TACKLE.csv", "DESCRIPTION", "DESCRIPTON", "TACKLE.csv line 1: the header must be DESCRIPTION"},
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

}  // namespace
}  // namespace korv
