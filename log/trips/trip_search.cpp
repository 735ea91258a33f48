#include "log/trips/trip_search.h"

#include <algorithm>
#include <cstdlib>

#include "common/forms/field_editor.h"
#include "common/forms/file_faults.h"
#include "common/forms/list_screen.h"
#include "common/forms/screen_text.h"
#include "common/records/transaction.h"
#include "common/values/cp437.h"
#include "common/values/text.h"
#include "log/procedures.h"

namespace korv::log {
namespace {

constexpr int kLineWidth = 50;  // a remark is kept as lines of fifty characters
constexpr Attr kInside = colours(11, 1);
constexpr Attr kBand = colours(0, 7);

std::string folded(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(cp437::upper(static_cast<uint8_t>(c)));
  return out;
}

// The remark line where `wanted` (folded) begins, letter case aside.
std::string matchingLine(std::string_view remarks, const std::string& wanted) {
  const auto at = std::search(remarks.begin(), remarks.end(), wanted.begin(), wanted.end(),
                              [](char a, char b) { return static_cast<char>(cp437::upper(static_cast<uint8_t>(a))) == b; });
  const size_t line = at == remarks.end() ? 0 : static_cast<size_t>(at - remarks.begin()) / kLineWidth;
  return std::string(clip(remarks.substr(std::min(remarks.size(), line * kLineWidth), kLineWidth)));
}

}  // namespace

TripSearch findTripsContaining(DataFiles& files, FoundTripsFile& found, std::string_view text) {
  HdrLogFile& HDR = files.HDR;
  RemLogFile& REM = files.REM;
  TripSearch search;
  const auto fault = [&search](const RecordFile& file, const Result& result) {
    if (!result.fault() || search.faulted != nullptr) return;
    search.status = result;
    search.faulted = &file;
  };
  const auto add = [&](int32_t date, std::string_view location, std::string_view line) {
    found.clear();
    found.DATE = date;
    found.LOCATION = location;
    found.LINE = line;
    fault(found, found.add());
    ++search.trips;
    return search.faulted == nullptr;
  };
  const std::string wanted = folded(text);
  const ReadingStretch reading({&HDR, &REM});  // one read lock for the whole search, not one per trip
  Transaction writing({&found});
  fault(found, writing.status());

  const int remarkFields[] = {RemLogFile::F::LOCATION, RemLogFile::F::DATE};
  if (!search.faulted) {
    fault(REM, REM.scanContaining(text, {}, true, remarkFields, [&] {
      const std::string location(REM.LOCATION.clip());
      // a remark without its trip is passed over; the key alone tells, the trip is not read
      HDR.clear();
      HDR.LOCATION = location;
      HDR.DATE = REM.DATE.value();
      const Result trip = HDR.findDuplicate(HDR.LOCATION_KEY);
      fault(HDR, trip);
      if (search.faulted != nullptr) return false;
      if (!trip) return true;
      return add(REM.DATE, location, matchingLine(REM.REMARKS.value(), wanted));
    }));
  }
  const int comment[] = {HdrLogFile::F::COMMENTS};
  const int tripFields[] = {HdrLogFile::F::LOCATION, HdrLogFile::F::DATE, HdrLogFile::F::COMMENTS};
  if (!search.faulted) {
    fault(HDR, HDR.scanContaining(text, comment, false, tripFields, [&] {
      // a trip whose remarks matched is listed once, with the remark's line
      const Result listed =
          found.find(found.DATE_KEY, {{FoundTripsFile::F::DATE, HDR.DATE.value()}, {FoundTripsFile::F::LOCATION, HDR.LOCATION.value()}});
      fault(found, listed);
      if (listed || search.faulted) return search.faulted == nullptr;
      return add(HDR.DATE, HDR.LOCATION.value(), clip(HDR.COMMENTS.value()));
    }));
  }
  if (!search.faulted) fault(found, writing.commit());
  return search;
}

namespace {

constexpr int kTextWidth = 40;

// The text to look for; false when the user left without one (Esc, or nothing typed).
bool askSearchText(Runtime& rt, std::string& text) {
  constexpr Attr kAsk = colours(15, 4);
  HelpTopic help(rt, "tripfind");
  Window window(rt.screen(), {.row = 9, .col = 15, .rows = 7, .cols = 50, .inside = kAsk, .frameAttr = kAsk});
  window.show(2, 3, "Find trips whose remarks or comments contain:");
  const ScreenText hints[] = {keyHint(6, 10, kEnterGlyph, "= Find"), keyHint(6, 30, "<Esc>", "= Return")};
  drawTexts(window, hints);
  const EntryField field{.row = 4, .col = 5, .width = kTextWidth, .attr = colours(14, 1)};
  for (;;) {
    const EditResult result = editEntry(rt, window, field, text, {});
    if (result.end == EditEnd::Cancel || result.end == EditEnd::Previous) return false;
    if (!trim(text).empty()) break;
    rt.screen().beep();
  }
  text = std::string(clip(text));
  window.show(6, 2, center("Searching...", 46), kAsk);
  rt.display();
  return true;
}

ListLayout foundListLayout(const std::string& text) {
  const std::string enter = kEnterGlyph;
  return {
      .window = {.row = 1, .col = 1, .rows = 24, .cols = 80, .inside = kInside, .frameAttr = kInside, .shadow = false},
      .texts = {{2, 2, center("TRIPS FOUND", 78)},
                {3, 2, center("with \"" + text + "\"", 78)},
                {5, 2, fit(" Date    Location", 27) + fit("Where the words stand", 51), kBand},
                keyHint(22, 20, enter, "= Open the trip"),
                keyHint(22, 50, "<Esc>", "= Return")},
      .rules = {21},
      .ruleAttr = kInside,
      .firstRow = 6,
      .rows = 15,
      .columns = {computed<FoundTripsFile>(2, [](FoundTripsFile& trip) { return formatDate(std::abs(trip.DATE.value())); }),
                  {FoundTripsFile::F::LOCATION, Picture::text(16), 11},
                  {FoundTripsFile::F::LINE, Picture::text(kLineWidth), 28}},
      .barCol = 2,
      .barWidth = 78,
      .rowAttr = kBand,
      .helpTopic = "tripfoun",
  };
}

// The trip of the highlighted row into the trip form, as the trip list opens it.
void openFoundTrip(LogProgram& program, FoundTripsFile& found) {
  auto& HDR = program.files.HDR;
  const Result trip =
      HDR.find(HDR.LOCATION_KEY, {{HdrLogFile::F::LOCATION, found.LOCATION.value()}, {HdrLogFile::F::DATE, found.DATE.value()}});
  if (!foundOrStop(program.rt, HDR, trip)) {
    if (!trip.fault()) program.rt.notify("This trip is no longer on file");
    return;
  }
  program.GLO.LORAN_DISPLAY = HDR.LORAN_DISPLAY.str();
  program.GLO.ACTION = Request::Change;
  TRIP_UPD_FRM(program);
  program.GLO.ACTION = Request::None;
}

}  // namespace

void findTripsByWords(LogProgram& program) {
  Runtime& rt = program.rt;
  std::string text;
  if (!askSearchText(rt, text)) return;
  const KeepRecord keepTrip(program.files.HDR);  // the trip list's record and position
  FoundTripsFile found;
  if (const Result opened = found.openScratch(); !noFault(rt, found, opened)) return;
  const TripSearch search = findTripsContaining(program.files, found, text);
  if (search.faulted != nullptr) {
    stopForFault(rt, *search.faulted, search.status);
    return;
  }
  if (search.trips == 0) {
    rt.notify("No trip's remarks or comments contain \"" + text + "\"");
    return;
  }
  const ListLayout layout = foundListLayout(text);
  ListBehaviour behaviour{
      .keys = {actOnHighlighted({key::Enter, key::CtrlEnter}, [&program, &found] { openFoundTrip(program, found); }),
               ignored({key::Ins, key::Del})},
  };
  found.clear();
  const Request saved = program.GLO.ACTION;
  program.GLO.ACTION = Request::None;
  ListScreen(rt, program.GLO, found, found.DATE_KEY, layout, std::move(behaviour)).run();
  program.GLO.ACTION = saved;
}

}  // namespace korv::log
