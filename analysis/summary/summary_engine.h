// The summary analysis: from the catches of an analysis set, the report that ranks what
// caught fish (time periods, areas, methods or baits), then describes the most productive
// conditions, the catches by moon phase and the biggest fish.
//
// A pure computation: reading the files and delivering the report are the caller's. The
// catches are tallied as they come, one pass, into the figures of the groups the report can
// show (per species, per area, method or bait with species or colour, per hour): memory
// grows with the groups, not with the catches. The report is the one the rules give when the
// catches are sorted, stably, step after step: where those sorts decide between equals (the
// biggest fish of the set), the tally keeps the entry that order would put first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "common/values/measure_text.h"

#include "common/report/report.h"
#include "common/values/dates.h"
#include "common/values/times.h"

namespace korv::analysis {

enum class SummaryKind : char { Time = 'T', Area = 'A', Method = 'M', Bait = 'B' };

// One collected catch.
struct SummaryEntry {
  std::string species;
  int64_t caught = 0;  // negated, as the file keeps it: sums of it sort the most fish first
  DayNumber date = 0;  // positive
  int64_t depth = 0;   // whole number
  int64_t airTemp = 0;
  std::string sky;
  std::string windDirection;
  std::string windSpeed;
  std::string moon;  // of the catch's trip; blank without a trip header
  int64_t waterTemp = 0;
  std::string waterColor;
  double barometer = 0;
  double biggest = 0;  // negated: minus its size
  double averageSize = 0;
  bool marked = false;  // belongs to a row that was listed
  int64_t record = 0;   // the catch's record number, to read it back
  std::string value;    // area, method or bait (with the time analysis: the area)
  std::string color;    // the bait's colour (bait analysis)
  TimeValue time = 0;   // time analysis
  int hour = 0;         // 1 to 24: hourOfDay() of the time, the period it is counted in
};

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

// The catches of one summary, tallied as they come.
class SummaryTally {
 public:
  explicit SummaryTally(SummaryKind kind);
  ~SummaryTally();
  SummaryTally(SummaryTally&&) noexcept;
  SummaryTally& operator=(SummaryTally&&) noexcept;

  SummaryKind kind() const;
  void add(const SummaryEntry& entry);
  int64_t entries() const;

  struct Figures;  // what the report is written from
  const Figures& figures() const { return *figures_; }

 private:
  std::unique_ptr<Figures> figures_;
};

// The summary report of a tally (58 lines a page after the header, the header on every page).
// With `printed` each page ends with the page-eject section, the last one too.
Report writeSummary(const SummaryTally& tally, const SummaryLookups& lookups, bool printed);
// The same, of entries given all at once (in the order they came).
Report writeSummary(SummaryKind kind, const std::vector<SummaryEntry>& entries, const SummaryLookups& lookups, bool printed);

}  // namespace korv::analysis
