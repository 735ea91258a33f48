// The analysis set: the catches (and patterns) of one location, in a range of months, of one
// species or all, and for patterns of one kind or both. One rule decides membership for every
// list and report of the analysis.
#pragma once

#include <span>
#include <string_view>

#include "analysis/analysis_program.h"

namespace korv::analysis {

// A month (1 to 12) in the range: no start is every month; a start alone is that month; a
// start after the end runs across the year end (November to February: 11, 12, 1, 2).
bool monthInRange(int month, int startMonth, int endMonth);

// The month the reading of a location's catches starts at (January for a range across the
// year end, else the start month; 0 without a range).
int firstMonthToRead(int startMonth, int endMonth);

// The catch in the buffer belongs to the set (its location is the caller's to check: the
// lists and reports read the location's catches by a key that begins with it).
bool catchInSet(const AnalysisGlobals& GLO, const DtlLogFile& DTL);
// The pattern in the buffer belongs to the set: the month of its trip date, the species and
// the pattern kind ("All", "Productive" or "Un-Productive").
bool patternInSet(const AnalysisGlobals& GLO, const PatternsFile& PAT);

// The species given is the one analysed ("ALL": any).
bool speciesInSet(const AnalysisGlobals& GLO, std::string_view species);
// Every species is analysed: a pass need not read the catches' species to choose them.
bool everySpeciesInSet(const AnalysisGlobals& GLO);
// The catch fields a pass over the set reads: `fieldsEndingWithSpecies` without its last, the
// species, when every species is analysed.
std::span<const int> catchFieldsOfSet(const AnalysisGlobals& GLO, std::span<const int> fieldsEndingWithSpecies);

}  // namespace korv::analysis
