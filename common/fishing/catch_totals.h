// What the summary analysis counts of the catches, kept month by month for every location in
// DTLLOG.DAT (kept_tables.h), so that a summary reads a few rows a month instead of every
// catch. Each (location, month) holds the tally of its catches (summary_tally.h) per species
// and analysis kind, made with the moons of their trips as DTL_TRIP_MOONS holds them.
//
// The triggers mark a month stale when one of its catches changes or leaves it, or the counted
// moon of one of its trips changes; a month a catch is added to (or moved into) is marked as
// only added to, the catch listed. Settling brings DTL_TRIP_MOONS in line with HDRLOG.DAT for
// every location whose moon stamp moved, reading only the trips HDRLOG.DAT lists as changed
// since the stamp counted when its list can tell (which marks the months of the trips whose
// moon changed), then works a month only added to out from its stored figures and the catches
// added, and every stale month from all its catches. A summary takes the months that are up to
// date from the totals (with the catches added to them) and tallies the others from their
// catches, with the moons HDRLOG.DAT has now: what it shows never hangs on when, or whether,
// the totals were settled. The totals are derived: no fault of theirs refuses a catch.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/fishing/summary_tally.h"
#include "common/records/layouts.h"
#include "common/values/result.h"

namespace korv {

// The moon of each trip of a location by its date as stored: the moon of the first trip of
// the date in key order (as a look-up of the catch's trip finds it), clipped.
using MoonsByDate = std::unordered_map<int32_t, std::string>;
Result readTripMoons(HdrLogFile& HDR, std::string_view location, MoonsByDate& moons);
// The trip in HDR's buffer (DATE and MOON read) met in a pass over a location's trips in key
// or record order (the same for trips of one date): its moon kept unless its date has one.
void keepTripMoon(const HdrLogFile& HDR, MoonsByDate& moons);
// The moon a catch of `date` is counted under: blank without a trip.
std::string_view moonOn(const MoonsByDate& moons, int32_t date);

// Brings the totals up to date, inside the transaction that carries DTL when one does (its
// writes then stand or fall with the change that called for them), else in one of its own.
Result settleCatchTotals(DtlLogFile& DTL, HdrLogFile& HDR);
// Whether settling has anything to do: a month stale, or a location's moons moved.
Result catchTotalsToSettle(DtlLogFile& DTL, HdrLogFile& HDR, bool& anything);
// A rewrite of catches (rewriteWhere) run with what it changes carried into the totals where
// that is cheaper than working them out again: a species renamed, in the months up to date.
Result rewriteKeepingTotals(DtlLogFile& DTL, std::span<const FieldValue> where, std::span<const FieldValue> changes,
                            const std::function<Result()>& rewrite);
// Every month marked stale and worked out again (a repair).
Result rebuildCatchTotals(DtlLogFile& DTL, HdrLogFile& HDR);

// The catches of one location's set, for the summary of one kind.
struct TotalsQuery {
  std::string location;
  SummaryKind kind = SummaryKind::Area;
  std::function<bool(int month)> inMonths;
  std::function<bool(std::string_view species)> ofSpecies;
  // Asked every so many catches read one by one: true stops the reading.
  std::function<bool()> stop;
};
struct TotalsRead {
  Result status;  // done, or what kept the files from telling
  bool stopped = false;
  int monthsFromTotals = 0;
  int monthsFromCatches = 0;  // stale, or with a trip whose moon changed since
  int64_t catchesRead = 0;
};
// The tally of the query's set added into `tally` (of the query's kind).
TotalsRead tallyFromTotals(DtlLogFile& DTL, HdrLogFile& HDR, const TotalsQuery& query, SummaryTally& tally);

// The months whose totals, up to date by their marks, disagree with their catches: each as
// "location key form, month"; and trips whose counted moon disagrees with HDRLOG.DAT while
// the stamps say they agree.
struct TotalsFaults {
  int64_t months = 0;  // months looked at
  int64_t stale = 0;   // marked stale (not a fault)
  std::vector<std::string> wrongMonths;
  std::vector<std::string> wrongMoons;
  bool any() const { return !wrongMonths.empty() || !wrongMoons.empty(); }
};
Result checkCatchTotals(DtlLogFile& DTL, HdrLogFile& HDR, TotalsFaults& faults);

}  // namespace korv
