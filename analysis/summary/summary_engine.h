// The summary analysis: from the catches of an analysis set, the report that ranks what
// caught fish (time periods, areas, methods or baits), then describes the most productive
// conditions, the catches by moon phase and the biggest fish.
//
// A pure computation: reading the files and delivering the report are the caller's. The
// report is written from a tally of the catches (summary_tally.h), whose figures grow with
// the groups the report can show, not with the catches.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/fishing/summary_tally.h"
#include "common/report/report.h"
#include "common/values/measure_text.h"

namespace korv::analysis {

// What the biggest-fish section tells of the catch behind an entry (read back from the files).
struct BiggestFishStory {
  std::string area;
  std::string areaDetail;   // of the area record
  std::string catchDetail;  // the catch's additional detail
  std::string method;
  std::string tackle;
  std::string bait;  // size, colour and bait joined by blanks
  double depth = 0;
  double trollingSpeed = 0;
  int64_t airTemp = 0;
  std::string sky;
  double barometer = 0;
  std::string windDirection;
  std::string windSpeed;
  std::string moon;
  std::string waterTemp;
  std::string waterColor;
  double ph = 0;
  TimeValue time = 0;
  int64_t waypoint = 0;
  std::string coord1;
  std::string coord2;
};

struct SummaryLookups {
  // The description of a species abbreviation (the species-description rule).
  std::function<std::string(std::string_view species)> describe;
  // The catch behind an entry, its trip and its area.
  std::function<BiggestFishStory(const SummaryEntry& entry)> biggestFish;
  // The units its measures are shown in.
  MeasureText measures;
};

// The species-description rule: the description; the abbreviation followed by " (Unknown
// Type)" when the species is not on file, " (No Desc.)" when its description is blank.
std::string describeSpecies(std::string_view abbreviation, bool onFile, std::string_view description);

// The summary report of a tally (58 lines a page after the header, the header on every page).
// With `printed` each page ends with the page-eject section, the last one too.
Report writeSummary(const SummaryTally& tally, const SummaryLookups& lookups, bool printed);
// The same, of entries given all at once (in the order they came).
Report writeSummary(SummaryKind kind, const std::vector<SummaryEntry>& entries, const SummaryLookups& lookups, bool printed);

}  // namespace korv::analysis
