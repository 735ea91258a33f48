/*
 * Tests catches and patterns against the chosen months and species, which both kinds of record
 * share, and patterns also by kind. The remaining helpers narrow what a pass reads.
 */
#include "analysis/set/analysis_set.h"

#include <cstdlib>

#include "common/records/key_form.h"
#include "common/values/dates.h"

namespace korv::analysis {

bool monthInRange(int month, int startMonth, int endMonth) {
  if (startMonth == 0) return true;
  if (endMonth == 0) return month == startMonth;
  if (startMonth <= endMonth) return month >= startMonth && month <= endMonth;
  // For 11 to 2, month 12 passes the first test and 1 the second; without the lower bound, month 0
  // would pass too.
  return month >= startMonth || (month >= 1 && month <= endMonth);
}

int firstMonthToRead(int startMonth, int endMonth) {
  if (startMonth == 0) return 0;
  // For 11 to 2 the reading starts at 1 and so also meets 3 to 10, which monthInRange turns away.
  if (endMonth != 0 && startMonth > endMonth) return 1;
  return startMonth;
}

bool everySpeciesInSet(const AnalysisGlobals& GLO) { return GLO.FISH == "ALL"; }

std::span<const int> catchFieldsOfSet(const AnalysisGlobals& GLO, std::span<const int> fieldsEndingWithSpecies) {
  // Needs at least one field, since size() - 1 is unsigned; the result still views the caller's
  // array.
  return everySpeciesInSet(GLO) ? fieldsEndingWithSpecies.first(fieldsEndingWithSpecies.size() - 1) : fieldsEndingWithSpecies;
}

bool speciesInSet(const AnalysisGlobals& GLO, std::string_view species) {
  return everySpeciesInSet(GLO) || sameKeyForm(species, GLO.FISH.str());
}

bool catchInSet(const AnalysisGlobals& GLO, const DtlLogFile& DTL) {
  return monthInRange(DTL.MONTH, GLO.START_MONTH, GLO.END_MONTH) && speciesInSet(GLO, DTL.SPECIES.value());
}

bool patternInSet(const AnalysisGlobals& GLO, const PatternsFile& PAT) {
  if (!monthInRange(monthOf(PAT.DATE.day()), GLO.START_MONTH, GLO.END_MONTH)) return false;
  if (!speciesInSet(GLO, PAT.SPECIES.value())) return false;
  if (GLO.PATTERN_KIND == "Productive") return PAT.PRODUCTIVE == "P";
  if (GLO.PATTERN_KIND == "Un-Productive") return PAT.PRODUCTIVE == "U";
  // Any other kind, such as "All", accepts whatever PRODUCTIVE holds.
  return true;
}

}  // namespace korv::analysis
