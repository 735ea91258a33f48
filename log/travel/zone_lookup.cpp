/*
 * Copies the system's time zone names into a scratch record file and lets the user pick one from a
 * list that pages through it. The file has to be filled and committed before the list opens, and
 * the record in its buffer then serves both ways: it carries the typed text in as the starting
 * place and the picked zone out. A file fault, an empty zone list or leaving the list gives
 * nullopt.
 */
#include "log/travel/zone_lookup.h"

#include "common/fishing/place_clock.h"
#include "common/forms/file_faults.h"
#include "common/forms/list_screen.h"
#include "common/records/transaction.h"
#include "common/values/text.h"

// clang-format off
#define KORV_ZONES(FIELD, KEY, MEMO, WORDS)                             \
  FIELD(NAME, String, 40, 0)                                            \
  KEY(NAME_KEY, true, "NAME")
// clang-format on

namespace korv {
// The zone names, in a scratch file the look-up pages through.
KORV_RECORD_FILE(ZonesFile, zones, "ZONES.DAT", "ZON", 40, KORV_ZONES)
}  // namespace korv

namespace korv::log {
namespace {

constexpr Attr kInside = colours(11, 4);
constexpr Attr kTitles = colours(4, 7);

const ListLayout& zoneListLayout() {
  static const ListLayout layout{
      .window = {.rows = 20, .cols = 50, .inside = kInside, .frameAttr = colours(14, 4)},
      .texts = {{2, 19, "TIME ZONES", colours(14, 4)},
                {3, 4, "Find:"},
                {4, 5, fit(" Zone (region/city)", 42), kTitles},
                keyHint(18, 6, kEnterGlyph, "= Select"),
                keyHint(18, 26, "<Ctl+Esc>", "= Quit")},
      .firstRow = 5,
      .rows = 12,
      .columns = {{ZonesFile::F::NAME, Picture::text(40), 6}},
      .barCol = 5,
      .barWidth = 42,
      .locator = LocatorLayout{3, 10, 38},
      .locatorAttr = colours(15, 4),
      .helpTopic = "zonelook",
  };
  return layout;
}

}  // namespace

std::optional<std::string> lookUpZone(LogProgram& program, const std::string& typed) {
  Runtime& rt = program.rt;
  ZonesFile zones;
  if (const Result opened = zones.openScratch(); !noFault(rt, zones, opened)) return std::nullopt;
  {
    // One transaction covers all the names, so they are committed together.
    Transaction filling({&zones});
    for (const std::string& name : zoneNames()) {
      zones.clear();
      zones.NAME = std::string(name);
      if (const Result added = zones.add(); !noFault(rt, zones, added)) return std::nullopt;
    }
    if (const Result committed = filling.commit(); !noFault(rt, zones, committed)) return std::nullopt;
  }
  if (zones.records() == 0) {
    rt.notify("No time zones are known to this computer (the tzdata package holds them)");
    return std::nullopt;
  }
  zones.clear();
  // The buffer still holds the last name added, so it is cleared and given the typed text:
  // Pacific/Fij puts the bar on Pacific/Fiji.
  zones.NAME = typed;
  // The names are the system's, so adding and deleting are switched off.
  ListBehaviour behaviour{.keys = {ignored({key::Ins, key::Del})}};
  if (ListScreen(rt, zones, zones.NAME_KEY, Request::LookUp, zoneListLayout(), std::move(behaviour)).run() == Answer::Left) {
    return std::nullopt;
  }
  return std::string(zones.NAME.clip());
}

}  // namespace korv::log
