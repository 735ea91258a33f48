// How the catch totals are stored (kept_tables.h), for their own sources: the tally of one
// species' catches of a month, of one analysis kind, as rows of DTL_TOTALS, DTL_TOTAL_TEXTS and
// DTL_TOTAL_BEST, each leading with the location's key form, the kind, the month and the
// species; the rows back into figures; and a month's rows read and rewritten.
#pragma once

#include <compare>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/fishing/summary_tally.h"
#include "common/records/layouts.h"

namespace korv::totals {

using KeptValue = RecordFile::KeptValue;

enum class Table { Totals, Texts, Best };
inline constexpr Table kTables[] = {Table::Totals, Table::Texts, Table::Best};

struct StoredRow {
  Table table;
  std::vector<KeptValue> values;  // every column, in the table's order
  auto operator<=>(const StoredRow&) const = default;
};
using StoredRows = std::vector<StoredRow>;

// What every stored row leads with, as a tally of it needs them.
const std::string& speciesOf(const StoredRow& row);
SummaryKind kindOf(const StoredRow& row);

// The rows of a tally of one species' catches of a month.
void rowsOfTally(const std::string& form, int month, const std::string& species, const SummaryTally& tally, StoredRows& rows);

// A stored row merged into figures of its kind (a row of another species than `ofSpecies`
// takes is passed over).
using SpeciesFilter = std::function<bool(std::string_view species)>;
void mergeStoredRow(const StoredRow& row, const SpeciesFilter& ofSpecies, SummaryTally::Figures& f);

// The stored rows of a month, of every species or of one.
Result readMonthRows(DtlLogFile& DTL, const std::string& form, int month, const std::string* species, StoredRows& rows);
// The stored rows with the keys of `keys` (the rows of a tally, say), those there are.
Result readRowsAt(DtlLogFile& DTL, const StoredRows& keys, StoredRows& rows);
// The rows of some months of one kind merged into figures, as a summary reads them: one
// statement a table over the location's rows of the kind.
Result mergeMonths(DtlLogFile& DTL, const std::string& form, const std::set<int>& months, const SpeciesFilter& ofSpecies,
                   SummaryTally::Figures& f);
// The rows `now` written in place of `before`: only those that differ.
Result writeChanges(DtlLogFile& DTL, StoredRows before, StoredRows now);

}  // namespace korv::totals
