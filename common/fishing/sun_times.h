// Sunrise and sunset at a place on its own clock: when the sun's upper limb meets the
// horizon (standard refraction: the sun's centre 50' below it). The sun comes from the
// astronomy library; the events are found as the moon's are (sky_day.h).
#pragma once

#include "common/fishing/coordinates.h"
#include "common/fishing/place_clock.h"
#include "common/fishing/sky_day.h"
#include "common/values/dates.h"
#include "common/values/times.h"

namespace korv {

struct SunTimes {
  TimeValue rise = 0;  // 0: the sun does not rise (or set) that day, near the poles
  TimeValue set = 0;
};

SunTimes sunTimes(DayNumber day, const Position& at, const PlaceClock& clock = PlaceClock());
// The same with the sun's places taken from (and left in) `sun`, made by sunPlaces().
SunTimes sunTimes(DayNumber day, const Position& at, const PlaceClock& clock, BodyPlaces& sun);
BodyPlaces sunPlaces();

}  // namespace korv
