// Solunar times: the periods when fish are said to feed best. By the conventional rule the
// two major periods are centred on the moon's transits of the meridian, overhead (upper) and
// underfoot (lower), and the two minor periods on moonrise and moonset. The trip form keeps
// one time for each: Major-Hi (upper transit), Major-Lo (lower transit), Minor-Hi (moonrise),
// Minor-Lo (moonset). The moon is computed by the astronomy library, not here.
#pragma once

#include "common/fishing/coordinates.h"
#include "common/fishing/place_clock.h"
#include "common/fishing/sky_day.h"
#include "common/values/dates.h"
#include "common/values/times.h"

namespace korv {

// The centres of the day's periods on the place's clock, to the minute; 0 where
// the moon makes no such event that local day (the lunar day is 24 h 50 min, so one of each
// is missed now and then; near the poles the moon may neither rise nor set).
struct SolunarTimes {
  TimeValue majorHigh = 0;  // upper transit
  TimeValue minorHigh = 0;  // moonrise
  TimeValue majorLow = 0;   // lower transit
  TimeValue minorLow = 0;   // moonset
};

SolunarTimes solunarTimes(DayNumber day, const Position& at, const PlaceClock& clock = PlaceClock());
// The same with the moon's places taken from (and left in) `moon`, made by moonPlaces().
SolunarTimes solunarTimes(DayNumber day, const Position& at, const PlaceClock& clock, BodyPlaces& moon);
BodyPlaces moonPlaces();

// The time of day of an instant (seconds since 1970) on the computer's clock, to the nearest
// minute within its day: the last half minute stays 11:59 PM.
TimeValue localMinute(double instant);

}  // namespace korv
