#include "common/fishing/largest_fish.h"

#include <cmath>

#include "common/records/key_range.h"
#include "common/values/text.h"

namespace korv {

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

Result setLargestFishOfEveryTrip(HdrLogFile& HDR, DtlLogFile& DTL, int64_t& corrected) {
  corrected = 0;
  HDR.clear();
  HDR.set(HDR.LOCATION_KEY);
  Result read;
  while ((read = HDR.next())) {
    LargestFish fish;
    if (Result scanned = largestFishOf(DTL, HDR.LOCATION.value(), HDR.DATE.value(), fish); !scanned) return scanned;
    if (std::fabs(HDR.BIGGEST - fish.size) < 1e-9 && clip(HDR.BIGGEST_SPECIES.value()) == clip(fish.species)) continue;
    HDR.BIGGEST = fish.size;
    HDR.BIGGEST_SPECIES = fish.species;
    if (Result written = HDR.put(); !written) return written;
    ++corrected;
  }
  return read.end() ? Result() : read;
}

}  // namespace korv
