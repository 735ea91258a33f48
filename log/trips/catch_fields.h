// The fields of the catch form, in the order the form takes them.
#pragma once

namespace korv::log {

enum CatchField {
  kTime,
  kArea,
  kAreaDetail,
  kAirTemp,
  kSky,
  kBarometer,
  kWindDir,
  kWindSpeed,
  kWaterTemp,
  kWaterColor,
  kPh,
  kWaypoint,
  kCoord1,
  kCoord2,
  kSpecies,
  kCaught,
  kAvgSize,
  kBiggest,
  kMethod,
  kTrollSpeed,
  kTackle,
  kDepth,
  kBait,
  kBaitColor,
  kBaitSize,
  kCatchFields  // how many
};

}  // namespace korv::log
