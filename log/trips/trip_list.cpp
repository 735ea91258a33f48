// The previous-trips list: every trip, newest first, by location, month or date (F2, F3,
// F4), each order with its own locator; Alt+F finds trips by the words of their remarks.
#include <cstdlib>

#include "common/fishing/species_description.h"
#include "common/forms/file_faults.h"
#include "common/forms/list_screen.h"
#include "common/values/text.h"
#include "log/procedures.h"
#include "log/trips/trip_search.h"

namespace korv::log {
namespace {

constexpr Attr kInside = colours(11, 1);
constexpr Attr kBand = colours(0, 7);

struct TripOrder {
  KeyRef key;
  const char* title;
  const char* prompt;
  int locatorWidth;
};

// The description of the trip's largest fish; blank when the species is not on file.
std::string largestFishSpecies(LogProgram& program, const HdrLogFile& HDR) {
  auto& FIS = program.files.FIS;
  KeepRecord keep(FIS);
  std::string description;
  noFault(program.rt, FIS, speciesDescription(FIS, HDR.BIGGEST_SPECIES.value(), description));
  return fit(description, 15);
}

ListLayout tripListLayout(LogProgram& program, const TripOrder& order) {
  const std::string enter = kEnterGlyph;
  return {
      .window = {.row = 1, .col = 1, .rows = 24, .cols = 80, .inside = kInside, .frameAttr = kInside, .shadow = false},
      .texts = {{2, 34, "PREVIOUS TRIPS"},
                {3, 31, center(order.title, 20)},
                {4, 3, fit(order.prompt, 20)},
                // The headings on the band that runs from row 5 down to row 20.
                {5, 2, fit(" Date    Location", 30) + fit("Comments                    Largest Fish", 48), kBand},
                keyHint(22, 7, enter, "="),
                {22, 11, "Select"},
                keyHint(22, 25, "<Ins>", "="),
                {22, 32, "Add"},
                keyHint(22, 43, "<Del>", "="),
                {22, 50, "Delete"},
                {22, 60, "  <Ctl+Esc>"},
                {22, 71, "="},
                {22, 73, "Quit"},
                keyHint(23, 3, "<F2>", "= Display by Month   "),
                keyHint(23, 28, "<F3>", "= Display by Date"),
                keyHint(23, 52, "<F4>", "= Display by Location"),
                // The two key rows are full: the search stands beside the locator.
                keyHint(4, 58, "<Alt-F>", "= Find Words")},
      .rules = {21},
      .ruleAttr = kInside,
      .firstRow = 6,
      .rows = 15,
      .columns = {computed<HdrLogFile>(2, [](HdrLogFile& trip) { return formatDate(trip.DATE.day()); }),
                  {HdrLogFile::F::LOCATION, Picture::text(20), 11},
                  {HdrLogFile::F::COMMENTS, Picture::text(25), 32},
                  measureColumn(HdrLogFile::F::BIGGEST, Picture::number(6, 2), 58, program.measures),
                  computed<HdrLogFile>(65, [&program](HdrLogFile& trip) { return largestFishSpecies(program, trip); })},
      .barCol = 2,
      .barWidth = 78,
      .rowAttr = kBand,
      .locator = LocatorLayout{4, 24, order.locatorWidth},
      .locatorAttr = colours(14, 1),
      .helpTopic = "trplupdt",
  };
}

// The typed text into the leading key field of the order; false when not enough is typed.
bool locate(HdrLogFile& HDR, KeyRef key, std::string_view typed) {
  if (key.index == HDR.LOCATION_KEY.index) {
    HDR.LOCATION = typed;
  } else if (key.index == HDR.MONTH_KEY.index) {
    HDR.MONTH = std::atoi(std::string(trim(typed)).c_str());
  } else {
    // Only a whole date searches: mm/dd/yy (or a four-digit year), or its digits alone as the
    // date fields take them (070424, 07042024); a year still being typed does not.
    const std::string_view text = trim(typed);
    const bool digitsOnly = text.find_first_not_of("0123456789") == std::string_view::npos;
    const size_t yearStart = text.rfind('/');
    const size_t yearDigits = yearStart == std::string_view::npos ? 0 : text.size() - yearStart - 1;
    if (digitsOnly ? text.size() != 6 && text.size() != 8 : yearDigits != 2 && yearDigits != 4) return false;
    const auto day = parseDate(text);
    if (!day || *day == 0) return false;
    HDR.DATE.setDay(*day);  // the most recent trip on or before that date
  }
  return true;
}

}  // namespace

void TRPL_UPD_TBL(LogProgram& program) {
  auto& HDR = program.files.HDR;
  const TripOrder orders[] = {{HDR.LOCATION_KEY, "by Location/Date", "Find Location:", 30},
                              {HDR.MONTH_KEY, "by Month", "Find Month #:", 2},
                              {HDR.DATE_KEY, "by Date", "Find Date mm/dd/yy:", 8}};
  int current = 0;
  for (;;) {
    int next = -1;
    auto reorder = [&next](int order) {
      return [&next, order](ListScreen& list) {
        next = order;
        list.closeWith(Answer::Left);
      };
    };
    const ListLayout layout = tripListLayout(program, orders[current]);
    ListBehaviour behaviour{
        .form =
            [&program, &HDR](Request request) {
              program.GLO.LORAN_DISPLAY = request == Request::Add ? std::string() : HDR.LORAN_DISPLAY.str();
              return TRIP_UPD_FRM(program, request);
            },
        // F2, F3 and F4 reopen the list in another order.
        .keys = {{{key::F(2)}, reorder(1)},
                 {{key::F(3)}, reorder(2)},
                 {{key::F(4)}, reorder(0)},
                 {{key::alt('F')},
                  [&program](ListScreen& list) {
                    findTripsByWords(program);
                    list.showPageAgain();
                  }}},
        .locate = [&HDR](ListScreen& list, std::string_view typed) { return locate(HDR, list.key(), typed); },
        .emptyWaitsForKey = true,
    };
    ListScreen(program.rt, HDR, orders[current].key, Request::None, layout, std::move(behaviour)).browse();
    if (next < 0) return;
    current = next;  // another order: from its start, the locator empty
    HDR.clear();
  }
}

}  // namespace korv::log
