#include "log/trips/trip_search.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>
#include <vector>

#include "common/forms/field_editor.h"
#include "common/forms/file_faults.h"
#include "common/forms/list_screen.h"
#include "common/forms/screen_text.h"
#include "common/records/key_range.h"
#include "common/records/transaction.h"
#include "common/values/text.h"
#include "common/values/utf8.h"
#include "log/procedures.h"

namespace korv::log {
namespace {

constexpr Attr kInside = colours(11, 1);
constexpr Attr kBand = colours(0, 7);
constexpr char kFoundStart = '\x01';
constexpr char kFoundEnd = '\x02';
constexpr size_t kStoredWords = 240;  // of the 250 a found row keeps: room for any row's width

// Words with the found ones marked, as plain text (runs of blanks and line ends as one blank)
// and where the found ones stand in it.
struct MarkedWords {
  std::u32string plain;
  std::vector<std::pair<size_t, size_t>> found;  // [start, end) in plain
};

MarkedWords parseMarked(std::string_view marked) {
  MarkedWords words;
  words.plain.reserve(marked.size());
  bool blank = true;  // at the start: leading blanks go
  for (size_t at = 0; at < marked.size();) {
    const auto byte = static_cast<unsigned char>(marked[at]);
    const char32_t c = byte < 0x80 ? (++at, char32_t{byte}) : utf8::decode(marked, at);
    if (c == kFoundStart) {
      words.found.emplace_back(words.plain.size(), words.plain.size());
    } else if (c == kFoundEnd) {
      if (!words.found.empty()) words.found.back().second = words.plain.size();
    } else if (c <= U' ') {
      if (!blank) words.plain += U' ';
      blank = true;
    } else {
      words.plain += c;
      blank = false;
    }
  }
  while (!words.plain.empty() && words.plain.back() == U' ') words.plain.pop_back();
  for (auto& [start, end] : words.found) end = std::min(end, words.plain.size());
  return words;
}

// `width` characters of the words around the first found (the marks put back with
// `keepMarks`), cut at blanks where it can be, "..." where words were left out.
std::string window(const MarkedWords& words, size_t width, bool keepMarks) {
  const std::u32string& plain = words.plain;
  size_t start = 0, end = plain.size();
  if (plain.size() > width) {
    const auto [foundStart, foundEnd] = words.found.empty() ? std::pair<size_t, size_t>{0, 0} : words.found.front();
    const size_t room = width > foundEnd - foundStart ? width - (foundEnd - foundStart) : 0;
    start = foundStart - std::min(foundStart, room / 3);                       // a third of the room before the words, the rest after
    if (plain.size() - start < width - 3) start = plain.size() - (width - 3);  // the words end sooner: more before them
    if (start > 0) {
      const size_t blank = plain.find(U' ', start);
      if (blank != std::u32string::npos && blank < foundStart) start = blank + 1;
    }
    end = std::min(plain.size(), start + width - (start > 0 ? 3 : 0));
    if (end < plain.size()) {
      end -= std::min<size_t>(3, end - start);
      const size_t blank = plain.rfind(U' ', end);
      if (blank != std::u32string::npos && blank >= foundEnd && blank > start) end = blank;
    }
  }
  std::string out = start > 0 ? "..." : "";
  out.reserve(end - start + 16);
  for (size_t i = start; i < end; ++i) {
    if (keepMarks) {
      for (const auto& [s, e] : words.found) {
        if (s == i) out += kFoundStart;
        if (e == i && e != s) out += kFoundEnd;
      }
    }
    if (plain[i] < 0x80) {
      out += static_cast<char>(plain[i]);
    } else {
      utf8::append(out, plain[i]);
    }
  }
  if (keepMarks) {
    for (const auto& [s, e] : words.found) {
      if (e == end && s < end && s >= start) out += kFoundEnd;
    }
  }
  if (end < plain.size()) out += "...";
  return out;
}

// The trips of the hits in each file of words, listed once each: the files are read in the
// order remarks, comments, patterns, catches, and a trip keeps the first words found of it.
class TripFinder {
 public:
  TripFinder(DataFiles& files, FoundTripsFile& found, TripSearch& search) : HDR_(files.HDR), found_(found), search_(search) {}

  // `onePerTrip`: the file keeps a record a trip at most (a unique key of location and date).
  Result from(RecordFile& file, int locationField, int dateField, const std::string& query, bool onePerTrip = false);

 private:
  Result add(std::string_view location, int32_t date, std::string_view marked, bool isTrip, bool mayBeListed);

  HdrLogFile& HDR_;
  FoundTripsFile& found_;
  TripSearch& search_;
};

Result TripFinder::from(RecordFile& file, int locationField, int dateField, const std::string& query, bool onePerTrip) {
  const bool isTrip = &file == &HDR_;
  // Hits of a file of one record a trip, read before anything was listed, are trips of their own.
  const bool mayBeListed = !onePerTrip || search_.trips > 0;
  const int fields[] = {locationField, dateField};
  KeyRange found = KeyRange::withWords(file, query, fields);
  while (found.next()) {
    const RecordBuffer& record = file.record();
    if (const Result added = add(clip(record.text(locationField)), static_cast<int32_t>(record.integer(dateField)), found.marked(), isTrip,
                                 mayBeListed);
        added.fault()) {
      return added;
    }
  }
  return found.status();
}

Result TripFinder::add(std::string_view location, int32_t date, std::string_view marked, bool isTrip, bool mayBeListed) {
  if (mayBeListed) {
    const Result listed = found_.find(found_.DATE_KEY, {{FoundTripsFile::F::DATE, date}, {FoundTripsFile::F::LOCATION, location}});
    if (!listed.end()) return listed;  // listed already, or a fault
  }
  if (!isTrip) {
    // words of a trip that is not on file are passed over; the key alone tells, the trip is not read
    HDR_.clear();
    HDR_.LOCATION = location;
    HDR_.DATE = date;
    const Result trip = HDR_.findDuplicate(HDR_.LOCATION_KEY);
    if (!trip) return trip.end() ? Result() : trip;
  }
  found_.clear();
  found_.DATE = date;
  found_.LOCATION = location;
  found_.LINE = window(parseMarked(marked), kStoredWords, true);
  if (const Result added = found_.add(); !added) return added;
  ++search_.trips;
  search_.longestLocation = std::max(search_.longestLocation, utf8::length(location));
  return {};
}

}  // namespace

std::optional<std::string> wordsQuery(std::string_view typed) {
  const bool hasWord = std::any_of(typed.begin(), typed.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || std::isalnum(byte);
  });
  if (!hasWord) return std::nullopt;
  std::string query = "\"";
  for (const char c : clip(typed)) query += c == '"' ? std::string("\"\"") : std::string(1, c);
  return query + "\"*";
}

Result findTripsContaining(DataFiles& files, FoundTripsFile& found, std::string_view text, TripSearch& search) {
  search = {};
  const std::optional<std::string> query = wordsQuery(text);
  if (!query) return {};
  const ReadingStretch reading({&files.HDR, &files.REM, &files.PAT, &files.DTL});  // one read lock each for the whole search
  Transaction writing({&found});
  if (writing.status().fault()) return writing.status();
  TripFinder finder(files, found, search);
  Result result = finder.from(files.REM, RemLogFile::F::LOCATION, RemLogFile::F::DATE, *query, true);
  if (!result.fault()) result = finder.from(files.HDR, HdrLogFile::F::LOCATION, HdrLogFile::F::DATE, *query);
  if (!result.fault()) result = finder.from(files.PAT, PatternsFile::F::LOCATION, PatternsFile::F::DATE, *query);
  if (!result.fault()) result = finder.from(files.DTL, DtlLogFile::F::LOCATION, DtlLogFile::F::DATE, *query);
  if (result.fault()) return result;
  return writing.commit();
}

std::string wordsAround(std::string_view marked, size_t width) { return window(parseMarked(marked), width, false); }

namespace {

constexpr int kTextWidth = 40;

// The text to look for; false when the user left without one (Esc, or nothing typed).
bool askSearchText(Runtime& rt, std::string& text) {
  constexpr Attr kAsk = colours(15, 4);
  HelpTopic help(rt, "tripfind");
  Window window(rt.screen(), {.row = 9, .col = 15, .rows = 7, .cols = 50, .inside = kAsk, .frameAttr = kAsk});
  window.show(2, 3, "Find the trips whose remarks, comments,");
  window.show(3, 3, "patterns or catch details hold the words:");
  const ScreenText hints[] = {keyHint(6, 10, kEnterGlyph, "= Find"), keyHint(6, 30, "<Esc>", "= Return")};
  drawTexts(window, hints);
  const EntryField field{.row = 4, .col = 5, .width = kTextWidth, .attr = colours(14, 1)};
  for (;;) {
    const EditResult result = editEntry(rt, window, field, text, {});
    if (result.end == EditEnd::Cancel || result.end == EditEnd::Previous) return false;
    if (wordsQuery(text)) break;
    rt.screen().beep();  // nothing typed, or no word in it
  }
  text = std::string(clip(text));
  window.show(6, 2, center("Searching...", 46), kAsk);
  rt.display();
  return true;
}

// The columns of the results: the date, the location as long as the longest found (16 to
// 30 characters), and the words around those found in the rest of the row.
ListLayout foundListLayout(const std::string& text, size_t longestLocation) {
  const int locationWidth = static_cast<int>(std::clamp<size_t>(longestLocation, 16, 30));
  const int wordsCol = 12 + locationWidth;
  const int wordsWidth = 80 - wordsCol;
  const std::string enter = kEnterGlyph;
  std::string headings(78, ' ');
  headings.replace(1, 4, "Date");
  headings.replace(9, 8, "Location");
  headings.replace(static_cast<size_t>(wordsCol - 2), 21, "Where the words stand");
  return {
      .window = {.row = 1, .col = 1, .rows = 24, .cols = 80, .inside = kInside, .frameAttr = kInside, .shadow = false},
      .texts = {{2, 2, center("TRIPS FOUND", 78)},
                {3, 2, center("with \"" + text + "\"", 78)},
                {5, 2, headings, kBand},
                keyHint(22, 20, enter, "= Open the trip"),
                keyHint(22, 50, "<Esc>", "= Return")},
      .rules = {21},
      .ruleAttr = kInside,
      .firstRow = 6,
      .rows = 15,
      .columns = {computed<FoundTripsFile>(2, [](FoundTripsFile& trip) { return formatDate(trip.DATE.day()); }),
                  {FoundTripsFile::F::LOCATION, Picture::text(locationWidth), 11},
                  computed<FoundTripsFile>(wordsCol,
                                           [wordsWidth](FoundTripsFile& trip) {
                                             return fit(wordsAround(trip.LINE.value(), static_cast<size_t>(wordsWidth)), wordsWidth);
                                           })},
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
  static_cast<void>(TRIP_UPD_FRM(program, Request::Change));  // the list is shown again either way
}

}  // namespace

void findTripsByWords(LogProgram& program) {
  Runtime& rt = program.rt;
  std::string text;
  if (!askSearchText(rt, text)) return;
  const KeepRecord keepTrip(program.files.HDR);  // the trip list's record and position
  FoundTripsFile found;
  if (const Result opened = found.openScratch(); !noFault(rt, found, opened)) return;
  TripSearch search;
  if (const Result searched = findTripsContaining(program.files, found, text, search); searched.fault()) {
    stopForFault(rt, searched);
    return;
  }
  if (search.trips == 0) {
    rt.notify("No trip's remarks, comments, patterns or catches hold \"" + text + "\"");
    return;
  }
  const ListLayout layout = foundListLayout(text, search.longestLocation);
  ListBehaviour behaviour{
      .keys = {actOnHighlighted({key::Enter, key::CtrlEnter}, [&program, &found] { openFoundTrip(program, found); }),
               ignored({key::Ins, key::Del})},
  };
  found.clear();
  ListScreen(rt, found, found.DATE_KEY, Request::None, layout, std::move(behaviour)).browse();
}

}  // namespace korv::log
