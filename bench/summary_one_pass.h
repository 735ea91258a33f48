// The strongest baseline of the area summary: a small program over the same two files that
// computes every figure the summary shows in one pass over a location's catches, with plain
// SQLite and plain containers: the species totals (fish, average size, the biggest and its
// date), each area's rows by species (fish, occurrences, average size, biggest), the areas
// ranked by fish, the conditions of their catches (air, water and depth spreads, the sky and
// water colour with most fish, the mean barometer), fish by moon and species (the moon from
// each catch's trip), and the biggest fish's record read back. No record layer, no report
// text: what any program must pay to know the figures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <sqlite3.h>

namespace korv {

// The order a baseline reads a location's catches in: front to back, by the index SQLite
// picks for the location, or by the time key (location, date, time), which walks the file
// nearly front to back because catches are logged in the order they are caught.
enum class CatchOrder { Record, Key, Time };

struct OnePassFigures {
  int64_t catches = 0;
  int64_t fish = 0;
  int64_t rows = 0;  // species rows, area rows and moon rows together
  double checksum = 0;
};

// The two files opened once, as a program that answers many summaries keeps them; the
// location is given by its key form. Record order reads the table front to back and keeps
// the location's rows; key order walks the location's index.
class OnePassSummary {
 public:
  OnePassSummary(const std::filesystem::path& log, CatchOrder order);
  ~OnePassSummary();
  OnePassSummary(const OnePassSummary&) = delete;
  OnePassSummary& operator=(const OnePassSummary&) = delete;

  OnePassFigures run(const std::string& locationKeyForm);

 private:
  sqlite3* hdr_ = nullptr;
  sqlite3* dtl_ = nullptr;
  sqlite3_stmt* trips_ = nullptr;
  sqlite3_stmt* catches_ = nullptr;
  sqlite3_stmt* story_ = nullptr;
};

}  // namespace korv
