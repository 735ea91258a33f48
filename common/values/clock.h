// The clock behind TODAY() and CLOCK(), and the tick count that timeouts are measured in.
// Programs use SystemClock; tests use ManualClock and move time themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/values/dates.h"
#include "common/values/times.h"

namespace korv {

struct LocalDateTime {
  DayNumber day = 0;
  TimeValue time = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime now() const = 0;
  // Hundredths of a second on a steady count, for timeouts and the idle interval.
  virtual int64_t ticks() const = 0;

  DayNumber today() const { return now().day; }
  TimeValue clock() const { return now().time; }
};

// Local wall-clock time, optionally shifted so that it starts at a given moment
// (the KORV_CLOCK setting: "YYYY-MM-DD HH:MM[:SS]") and then runs on in real time.
class SystemClock final : public Clock {
 public:
  SystemClock() = default;
  explicit SystemClock(int64_t offsetSeconds) : offsetSeconds_(offsetSeconds) {}

  // A clock starting at `start`, or nullopt when the text is not a valid moment.
  static std::optional<SystemClock> startingAt(std::string_view start);
  // The programs' clock: from KORV_CLOCK when it is set to a valid moment, else real time.
  static SystemClock fromEnvironment();

  LocalDateTime now() const override;
  int64_t ticks() const override;

 private:
  int64_t offsetSeconds_ = 0;
};

class ManualClock final : public Clock {
 public:
  explicit ManualClock(LocalDateTime start = {dayNumber(2026, 12, 16), timeValue(10, 0)}) : start_(start) {}

  LocalDateTime now() const override;
  int64_t ticks() const override { return elapsed_; }

  void advance(int64_t hundredths) { elapsed_ += hundredths; }
  void set(LocalDateTime moment) {
    start_ = moment;
    elapsed_ = 0;
  }

 private:
  LocalDateTime start_;
  int64_t elapsed_ = 0;
};

}  // namespace korv
