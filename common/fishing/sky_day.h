// A body's day in the sky of a place, the way the solunar times and the sun's times find their
// events: the body is looked at every step through the local day (each look serves every
// event), and an event is found to the second by halving the step it happens in.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "common/fishing/coordinates.h"

namespace korv {

// Where a body stands for a place at an instant.
struct SkyPlace {
  double hourAngle;     // degrees, -180 to 180, 0 on the meridian
  double aboveHorizon;  // degrees above the altitude at which it rises and sets
};

double julianDay(double instant);  // of an instant in seconds since 1970
double wrap180(double degrees);
// A body at right ascension and declination `ra`/`dec` (degrees, of the date's equinox) seen
// from `at` when the sidereal time at Greenwich is `siderealDegrees`, against the altitude
// `standard` at which it rises and sets.
SkyPlace skyPlace(double siderealDegrees, const Position& at, double ra, double dec, double standard);

// Where a body stands against the stars of the date's equinox, and the altitude at which it
// rises and sets.
struct BodyPlace {
  double ra;  // degrees
  double dec;
  double standard;
};

// A body's places by the instant, each worked out by its theory once for whoever asks again:
// neighbouring days' courses share the places around their midnight (the outlook's fortnight),
// and a body's place against the stars does not hang on where it is seen from.
class BodyPlaces {
 public:
  using Theory = BodyPlace (*)(double instant);
  explicit BodyPlaces(Theory theory) : theory_(theory) {}
  BodyPlace operator()(double instant);

 private:
  Theory theory_;
  std::map<double, BodyPlace> known_;
};

// A body's course from `from` to `to` (seconds since 1970): its place worked out by the full
// theory every `spacing` seconds (and two beyond each end) and taken between them by the cubic
// through the four nearest. A place bends so little within hours that the cubic through the
// moon's six-hourly places stays within 0.1" of the theory (the sun's, daily, within
// 0.03"): a day's looks cost the theory's work of a few places.
class BodyCourse {
 public:
  BodyCourse(double from, double to, double spacing, const std::function<BodyPlace(double instant)>& place);
  BodyPlace at(double instant) const;

 private:
  double from_, spacing_;
  std::vector<BodyPlace> places_;  // right ascension unwound: each within 180° of the one before
};

// A body at `place` seen from `at` at an instant (the apparent sidereal time of the instant).
SkyPlace skyPlaceAt(double instant, const Position& at, const BodyPlace& place);

class SkyDay {
 public:
  using Look = std::function<SkyPlace(double instant)>;
  // What an event's search watches: a value that goes from below zero to zero or above at it.
  using Watched = double (*)(const SkyPlace&);
  static double pastUpperMeridian(const SkyPlace& body) { return body.hourAngle; }
  // The hour angle rising through 180, not its jump back from +180 to -180 (half a day away).
  static double pastLowerMeridian(const SkyPlace& body) { return wrap180(body.hourAngle - 180); }
  static double risen(const SkyPlace& body) { return body.aboveHorizon; }
  static double set(const SkyPlace& body) { return -body.aboveHorizon; }

  // The body from `from` to `to` (seconds since 1970), looked at every `step` seconds.
  SkyDay(double from, double to, double step, Look look);

  // The first instant of the day where `watched` goes from below zero to zero or above, to
  // the second; nullopt for none. A value changes sign at most once within a step.
  std::optional<double> first(Watched watched) const;

 private:
  double from_, to_, step_;
  Look look_;
  std::vector<SkyPlace> looks_;
};

}  // namespace korv
