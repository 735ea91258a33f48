// The moon recorded on each trip of one location, read in one pass when the first catch of
// the location asks for it and kept for the rest of a pass over its catches (the summary's and
// the charts'): a location's catches share a few hundred trips.
#pragma once

#include <string>
#include <string_view>

#include "common/fishing/catch_totals.h"

namespace korv::analysis {

struct AnalysisProgram;

class TripMoons {
 public:
  // The moon of the trip of the catch in the catch buffer (the first trip of its date, as a
  // look-up by key finds it); blank without a trip header.
  std::string_view ofCatch(AnalysisProgram& program);

 private:
  std::string location_;
  MoonsByDate byDate_;
};

}  // namespace korv::analysis
