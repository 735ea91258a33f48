// The clock of a place: the time zone a location is given (an IANA name such as
// America/Chicago, from the system's zone database) or, without one, the computer's own (TZ
// when it is set). Solunar times, the outlook and the GPX file read a place's times on its
// own clock, so a log with lakes in two zones is right for both.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/values/dates.h"
#include "common/values/times.h"

namespace date {
class time_zone;
}

namespace korv {

class PlaceClock {
 public:
  // The computer's own clock.
  PlaceClock() = default;
  // The clock of the zone named (letter case aside); blank: the computer's own; nullopt for a
  // name the zone database does not know.
  static std::optional<PlaceClock> of(std::string_view zoneName);

  // The instant (seconds since 1970) at which `day` begins on this clock.
  double midnight(DayNumber day) const;
  // The time of day of an instant on this clock, to the nearest minute within its day: the
  // last half minute stays 11:59 PM.
  TimeValue minuteOf(double instant) const;
  // The clock's offset from UTC, in minutes, at the hour `hour` of `day` on it.
  long offsetMinutes(DayNumber day, int hour) const;
  // The zone's name; blank for the computer's own.
  std::string name() const;

 private:
  explicit PlaceClock(const date::time_zone* zone) : zone_(zone) {}
  const date::time_zone* zone_ = nullptr;
};

// Every zone name of the system's zone database, sorted (for the look-up of the location form).
std::vector<std::string> zoneNames();

}  // namespace korv
