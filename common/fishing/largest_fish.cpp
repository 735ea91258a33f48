#include "common/fishing/largest_fish.h"

#include <cmath>
#include <map>
#include <utility>

#include "common/records/key_form.h"
#include "common/records/key_range.h"
#include "common/values/text.h"

namespace korv {
namespace {

// The largest fish met so far of one trip, with when it was caught: of equal sizes, the one
// caught first is the trip's (the first met of equal times, records being read in order).
struct Contender {
  double size = 0;
  int32_t time = 0;
  std::string species;
  bool beatenBy(double otherSize, int32_t otherTime) const {
    return otherSize > size || (otherSize == size && size > 0 && otherTime < time);
  }
};

using TripKey = std::pair<std::string, int32_t>;  // the location's key form, the date as stored

// Every trip's largest fish in one pass over the catches, front to back: walking them by
// their key instead would fetch a catch at a time from all over a large file.
Result largestFishOfEveryTrip(DtlLogFile& DTL, std::map<TripKey, Contender>& trips) {
  using F = DtlLogFile::F;
  const int read[] = {F::LOCATION, F::DATE, F::TIME, F::BIGGEST, F::SPECIES};
  KeyRange catches(DTL, DTL.TIME_KEY, {}, ReadOptions{.fields = read, .order = RecordFile::RowOrder::Record});
  RunKeyForm location;
  while (catches.next()) {
    Contender& best = trips[{location.of(DTL.LOCATION.clip()), DTL.DATE.value()}];
    if (!best.beatenBy(DTL.BIGGEST, DTL.TIME.value())) continue;
    best.size = DTL.BIGGEST;
    best.time = DTL.TIME.value();
    best.species = DTL.SPECIES.str();
  }
  return catches.status();
}

}  // namespace

Result largestFishOf(DtlLogFile& DTL, std::string_view location, int32_t date, LargestFish& fish) {
  fish = {};
  const FieldValue trip[] = {{DtlLogFile::F::LOCATION, location}, {DtlLogFile::F::DATE, date}};
  const int read[] = {DtlLogFile::F::BIGGEST, DtlLogFile::F::SPECIES};
  KeyRange catches(DTL, DTL.TIME_KEY, trip, ReadOptions{.fields = read});
  while (catches.next()) {
    if (DTL.BIGGEST > fish.size) {
      fish.size = DTL.BIGGEST;
      fish.species = DTL.SPECIES.str();
    }
  }
  return catches.status();
}

bool holdsLargestFish(const HdrLogFile& HDR, const LargestFish& fish) {
  return std::fabs(HDR.BIGGEST - fish.size) < 1e-9 && clip(HDR.BIGGEST_SPECIES.value()) == clip(fish.species);
}

Result setLargestFishOfEveryTrip(HdrLogFile& HDR, DtlLogFile& DTL, int64_t& corrected) {
  corrected = 0;
  std::map<TripKey, Contender> largest;
  if (Result read = largestFishOfEveryTrip(DTL, largest); !read) return read;
  HDR.clear();
  HDR.set(HDR.LOCATION_KEY);
  Result read;
  while ((read = HDR.next())) {
    LargestFish fish;
    if (const auto found = largest.find({keyForm(HDR.LOCATION.value()), HDR.DATE.value()}); found != largest.end()) {
      fish.size = found->second.size;
      fish.species = found->second.species;
    }
    if (holdsLargestFish(HDR, fish)) continue;
    HDR.BIGGEST = fish.size;
    HDR.BIGGEST_SPECIES = fish.species;
    if (Result written = HDR.put(); !written) return written;
    ++corrected;
  }
  return read.end() ? Result() : read;
}

}  // namespace korv
