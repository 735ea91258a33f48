// The baseline of the area summary read from the kept catch totals: a small program over the
// same file that reads the location's rows of the area analysis (every month, every species)
// with plain SQLite, one statement a table, and merges every figure the summary shows in
// plain containers: the species totals, each area's rows by species, the areas ranked by fish,
// the conditions of their catches, the sky and water colour with most fish, fish by moon and
// species, and the biggest fish (its catch read back). No record layer, no report text.
#pragma once

#include <filesystem>
#include <string>

#include <sqlite3.h>

#include "bench/summary_one_pass.h"

namespace korv {

class KeptTotalsSummary {
 public:
  explicit KeptTotalsSummary(const std::filesystem::path& log);
  ~KeptTotalsSummary();
  KeptTotalsSummary(const KeptTotalsSummary&) = delete;
  KeptTotalsSummary& operator=(const KeptTotalsSummary&) = delete;

  OnePassFigures run(const std::string& locationKeyForm);

 private:
  sqlite3* dtl_ = nullptr;
  sqlite3_stmt* totals_ = nullptr;
  sqlite3_stmt* texts_ = nullptr;
  sqlite3_stmt* best_ = nullptr;
  sqlite3_stmt* story_ = nullptr;
};

}  // namespace korv
