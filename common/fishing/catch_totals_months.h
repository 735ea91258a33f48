// The catch totals' months worked out from their catches, for the catch totals' own sources:
// a month's tallies (per species, one of each analysis kind), the months of a location
// tallied on the file's connection, and the months of many locations tallied by threads, each
// reading a stretch of a location's dates on a connection of its own.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/fishing/catch_totals.h"
#include "common/fishing/catch_totals_rows.h"

namespace korv::totals {

class MonthTallies {
 public:
  // The catch in the buffer, with its trip's moon.
  void add(const DtlLogFile& DTL, std::string_view moon);
  // The tallies the stored rows hold.
  void addStored(const StoredRows& rows);
  // The catches another month's tallies hold.
  void merge(const MonthTallies& other);
  // The tallies of the species spelt `spellings` (and of `to` itself), one tally under `to`.
  void renameSpecies(const std::set<std::string>& spellings, const std::string& to);
  bool empty() const { return bySpecies_.empty(); }
  StoredRows rows(const std::string& form, int month) const;

 private:
  using Kinds = std::array<SummaryTally, std::size(kSummaryKinds)>;
  static Kinds freshKinds();
  Kinds& of(const std::string& species);

  SummaryEntry entry_;
  std::map<std::string, Kinds, std::less<>> bySpecies_;
};
using MonthsTallied = std::map<int, MonthTallies>;

// The catches of some months of a location (every month when `months` is none) read one by
// one into the buffer, only `fields`: in one walk of the time key, which runs nearly front to
// back through the file (catches are logged as they are caught), unless they are a month or
// two, read then by a key that leads with the month. `each` returns false to stop.
Result forEachCatchOfMonths(DtlLogFile& DTL, std::string_view location, const std::set<int>* months, std::span<const int> fields,
                            const std::function<bool()>& each);

// The months `wanted` of a location tallied from its catches with the moons given, on the
// file's own connection (inside its transaction when one carries it).
Result tallyMonths(DtlLogFile& DTL, const std::string& form, const std::set<int>& wanted, const MoonsByDate& moons, MonthsTallied& months);

// The same for many locations at once, by as many threads as the machine runs, on connections
// of their own to the file in `directory`: only for catches all committed (the connections do
// not see a transaction's changes).
struct LocationMonths {
  std::string form;
  std::set<int> wanted;
  MoonsByDate moons;
  MonthsTallied months;  // the outcome
};
Result tallyMonthsInParallel(const std::filesystem::path& directory, std::vector<LocationMonths>& locations);

}  // namespace korv::totals
