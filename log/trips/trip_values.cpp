#include "log/trips/trip_values.h"

#include <cstdlib>

#include "common/fishing/clock_time.h"
#include "common/forms/field_editor.h"
#include "common/forms/screen_text.h"
#include "common/values/text.h"
#include "common/values/times.h"

namespace korv::log {
namespace {

// The AM/PM window: true when the user confirmed a choice (then in `ampm`).
bool askMorningOrAfternoon(Runtime& rt, TimeValue time, FixedString<2>& ampm) {
  constexpr Attr kInside = colours(10, 0);
  HelpTopic help(rt, "ampmwin");
  Window window(rt.screen(), {.row = 6, .col = 20, .rows = 9, .cols = 31, .inside = kInside, .frameAttr = kInside});
  const ScreenText texts[] = {
      {3, 12, formatTime(time)}, {3, 20, "?"}, {5, 8, "SELECT"}, {5, 17, " or "}, {7, 2, "Use Arrows or First Letter..."}};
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

std::string tripTitle(std::string_view location, int32_t date) {
  return center(formatDate(std::abs(date)) + " " + std::string(clip(location)), 40);
}

bool CVRT_TIME(LogProgram& program, Request request) {
  auto& GLO = program.GLO;
  auto& DTL = program.files.DTL;
  // 1. Showing a stored catch.
  if ((request == Request::Change && GLO.TIME == 0) || request == Request::Delete) {
    GLO.TIME = twelveHourTime(DTL.TIME, GLO.AMPM);
    return true;
  }
  // 2. A typed afternoon time needs no question.
  if (GLO.TIME >= kOneAfterNoon) {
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
  return true;
}

}  // namespace korv::log
