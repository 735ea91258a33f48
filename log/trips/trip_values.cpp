#include "log/trips/trip_values.h"

#include <cmath>

#include "common/forms/field_editor.h"
#include "common/forms/screen_text.h"
#include "common/runtime/text.h"
#include "common/runtime/times.h"

namespace korv::log {
namespace {

constexpr std::string_view kAgeToPhase = "11222222222223333444444444411";
constexpr std::string_view kPhaseCodes = "NMFQFMLQ";

constexpr TimeValue kOneOClock = 360001;      // 1:00
constexpr TimeValue kNoon = 4320001;          // 12:00
constexpr TimeValue kOneAfterNoon = 4680001;  // 13:00

// x mod n as x - trunc(x / n) * n.
double modulo(double x, double n) { return x - std::trunc(x / n) * n; }

// The 24-hour time of a 12-hour time and its half of the day; unchanged for any other text.
TimeValue twentyFourHourTime(TimeValue time, std::string_view ampm, TimeValue unchanged) {
  const bool twelveSomething = time > kTwelveHours && time < kOneAfterNoon;
  if (ampm == "AM") return twelveSomething ? time - kTwelveHours : time;
  if (ampm == "PM") return twelveSomething ? time : time + kTwelveHours;
  return unchanged;
}

// The AM/PM window: true when the user confirmed a choice (then in `ampm`).
bool askMorningOrAfternoon(Runtime& rt, TimeValue time, FixedString<2>& ampm) {
  constexpr Attr kInside = colours(10, 0);
  HelpTopic help(rt, "ampmwin");
  Window window(rt.screen(), {.row = 6, .col = 20, .rows = 9, .cols = 31, .inside = kInside, .frameAttr = kInside});
  const ScreenText texts[] = {{3, 12, formatTime(time)}, {3, 20, "?"}, {5, 8, "SELECT"}, {5, 17, " or "},
                              {7, 2, "Use Arrows or First Letter..."}};
  drawTexts(window, texts);
  const std::vector<std::string> items = {"AM", "PM"};
  const int places[] = {15, 21};
  int chosen = ampm == "PM" ? 1 : 0;
  const EditResult result = editChoice(rt, items, chosen, {}, [&](int shown) {
    for (int i = 0; i < 2; ++i) window.show(5, places[i], items[static_cast<size_t>(i)], i == shown ? colours(0, 10) : kInside);
    window.setCursor(5, places[shown]);
  });
  if (result.end == EditEnd::Cancel || result.end == EditEnd::Previous) return false;
  ampm = items[static_cast<size_t>(chosen)];
  return true;
}

}  // namespace

int moonAge(DayNumber day) {
  const CivilDate date = civilDate(day);
  const double y = date.year;
  const double c = std::trunc(y / 100);
  double a = modulo(y, 19) * 11 + std::trunc(c / 3) + std::trunc(c / 4) - c;
  a = a + date.month + date.day + 8;
  a = modulo(a, 30);
  return a == 0 ? 1 : static_cast<int>(a);
}

std::string MOON_PHASE(DayNumber day) {
  const int phase = kAgeToPhase[static_cast<size_t>(moonAge(day) - 1)] - '0';
  return std::string(kPhaseCodes.substr(static_cast<size_t>((phase - 1) * 2), 2));
}

std::string SEASON_FUNC(const HdrLogFile& HDR) {
  const int month = HDR.MONTH.value();
  const int day = dayOf(std::abs(HDR.DATE.value()));
  const bool late = day >= 21;
  switch (month) {
    case 12: return late ? "WINTER" : "FALL";
    case 1:
    case 2: return "WINTER";
    case 3: return late ? "SPRING" : "WINTER";
    case 4:
    case 5: return "SPRING";
    case 6: return late ? "SUMMER" : "SPRING";
    case 7:
    case 8: return "SUMMER";
    case 9: return late ? "FALL" : "SUMMER";
    case 10:
    case 11: return "FALL";
    default: return "";
  }
}

TimeValue twelveHourTime(TimeValue time, FixedString<2>& ampm) {
  if (time < kNoon) {
    ampm = "AM";
    return time > 0 && time < kOneOClock ? time + kTwelveHours : time;
  }
  ampm = "PM";
  return time > 4680000 ? time - kTwelveHours : time;
}

std::string tripTitle(std::string_view location, int32_t date) {
  return center(formatDate(std::abs(date)) + " " + std::string(clip(location)), 40);
}

bool CVRT_TIME(LogProgram& program) {
  auto& GLO = program.GLO;
  auto& DTL = program.files.DTL;
  // 1. Showing a stored catch.
  if ((GLO.ACTION == Request::Change && GLO.TIME == 0) || GLO.ACTION == Request::Delete) {
    GLO.TIME = twelveHourTime(DTL.TIME, GLO.AMPM);
    return true;
  }
  // 2. A typed afternoon time needs no question.
  if (GLO.TIME > 4680000) {
    DTL.TIME = GLO.TIME;
    GLO.TIME -= kTwelveHours;
    GLO.AMPM = "PM";
    return true;
  }
  // 3. Nor does a time in the hour after midnight.
  if (GLO.TIME > 0 && GLO.TIME < kOneOClock) {
    DTL.TIME = GLO.TIME;
    GLO.TIME += kTwelveHours;
    GLO.AMPM = "AM";
    return true;
  }
  // 4. Morning or afternoon? Cancelling the question changes nothing.
  if (!askMorningOrAfternoon(program.rt, GLO.TIME, GLO.AMPM)) return false;
  DTL.TIME = twentyFourHourTime(GLO.TIME, GLO.AMPM.clip(), DTL.TIME);
  GLO.ACTION = Request::None;
  return true;
}

}  // namespace korv::log
