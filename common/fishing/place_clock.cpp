#include "common/fishing/place_clock.h"

#include <date/tz.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "common/records/key_form.h"

namespace korv {
namespace {

using Seconds = std::chrono::sys_seconds;

date::local_seconds localMidnight(DayNumber day) {
  const CivilDate civil = civilDate(day);
  return date::local_days{date::year{civil.year} / civil.month / civil.day};
}

// A wall time on a day, counted in seconds as if it were UTC.
std::time_t wallSeconds(DayNumber day, int hour) {
  return static_cast<std::time_t>(localMidnight(day).time_since_epoch().count()) + hour * 3600;
}

// The computer's own clock is read with localtime_r alone: mktime reads the zone file again
// at every call (when TZ is not set), which a pass over every catch pays a million times.
long computerOffsetSeconds(std::time_t instant) {
  std::tm local{};
  localtime_r(&instant, &local);
  return local.tm_gmtoff;
}

// The instant of a wall time on the computer's clock, chosen as the named zones' are: a wall
// time that comes twice (the clock set back) is its earlier instant, and one that never comes
// (the clock set forward) is read with the offset from before the change, which lands on or
// after the change. (At most one change within a day either side of it.)
std::time_t computerInstant(std::time_t wall) {
  const long before = computerOffsetSeconds(wall - 86400);
  const long after = computerOffsetSeconds(wall + 86400);
  const long larger = std::max(before, after);
  const long smaller = std::min(before, after);
  if (computerOffsetSeconds(wall - larger) == larger) return wall - larger;
  return wall - smaller;
}

// The time zone database, or none when the system has no zone files.
const date::tzdb* database() {
  try {
    return &date::get_tzdb();
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

std::optional<PlaceClock> PlaceClock::of(std::string_view zoneName) {
  const std::string_view name = [&] {
    std::string_view n = zoneName;
    while (!n.empty() && n.back() == ' ') n.remove_suffix(1);
    while (!n.empty() && n.front() == ' ') n.remove_prefix(1);
    return n;
  }();
  if (name.empty()) return PlaceClock();
  const date::tzdb* db = database();
  if (db == nullptr) return std::nullopt;
  // (The zones are walked: the library's locate_zone is built without the string_view this
  // header declares it with.)
  for (const date::time_zone& zone : db->zones) {
    if (zone.name() == name) return PlaceClock(&zone);
  }
  for (const date::time_zone& zone : db->zones) {  // as typed, letter case aside
    if (sameKeyForm(zone.name(), name)) return PlaceClock(&zone);
  }
  return std::nullopt;
}

std::string PlaceClock::name() const { return zone_ == nullptr ? std::string() : zone_->name(); }

double PlaceClock::midnight(DayNumber day) const {
  if (zone_ == nullptr) return static_cast<double>(computerInstant(wallSeconds(day, 0)));
  // A midnight that does not exist (a zone that springs forward at 00:00) is the first
  // instant of the day that does.
  const Seconds at = zone_->to_sys(localMidnight(day), date::choose::earliest);
  return static_cast<double>(at.time_since_epoch().count());
}

TimeValue PlaceClock::minuteOf(double instant) const {
  const auto seconds = static_cast<std::time_t>(std::floor(instant));
  int hour = 0, minute = 0, second = 0;
  if (zone_ == nullptr) {
    std::tm local{};
    localtime_r(&seconds, &local);
    hour = local.tm_hour, minute = local.tm_min, second = local.tm_sec;
  } else {
    const date::local_seconds local = zone_->to_local(Seconds{std::chrono::seconds{seconds}});
    const auto sinceMidnight = local - date::floor<date::days>(local);
    const date::hh_mm_ss<std::chrono::seconds> clock{sinceMidnight};
    hour = static_cast<int>(clock.hours().count()), minute = static_cast<int>(clock.minutes().count());
    second = static_cast<int>(clock.seconds().count());
  }
  const int inDay = std::min(hour * 60 + minute + (second >= 30 ? 1 : 0), 23 * 60 + 59);  // within its day
  return timeValue(inDay / 60, inDay % 60);
}

long PlaceClock::offsetMinutes(DayNumber day, int hour) const {
  if (zone_ == nullptr) return computerOffsetSeconds(computerInstant(wallSeconds(day, hour))) / 60;
  const date::local_seconds local = localMidnight(day) + std::chrono::hours{hour};
  const Seconds at = zone_->to_sys(local, date::choose::earliest);
  return static_cast<long>(zone_->get_info(at).offset.count() / 60);
}

std::vector<std::string> zoneNames() {
  std::vector<std::string> names;
  if (const date::tzdb* db = database()) {
    for (const date::time_zone& zone : db->zones) names.push_back(zone.name());
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace korv
