// The strongest baseline of the charts of one location: a small program over the same two
// files that tallies every chart's bars in one pass over the location's catches and one over
// its trips, with plain SQLite and plain containers: fish and trips by hour, month, moon
// phase, water-temperature band, sky and year (trips behind a bar as the charts count them).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include <sqlite3.h>

#include "bench/summary_one_pass.h"

namespace korv {

class OnePassCharts {
 public:
  OnePassCharts(const std::filesystem::path& log, CatchOrder order);
  ~OnePassCharts();
  OnePassCharts(const OnePassCharts&) = delete;
  OnePassCharts& operator=(const OnePassCharts&) = delete;

  // The sum of every bar's fish and trips (so nothing is skipped); the location by key form.
  int64_t run(const std::string& locationKeyForm);

 private:
  sqlite3* hdr_ = nullptr;
  sqlite3* dtl_ = nullptr;
  sqlite3_stmt* trips_ = nullptr;
  sqlite3_stmt* catches_ = nullptr;
};

}  // namespace korv
