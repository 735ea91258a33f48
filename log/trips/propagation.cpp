/*
 * Rewrites or deletes the records that carry a trip's location and date, or a location's name, as
 * part of their own data. The link list from linksTo() drives both: each link leads to a file
 * through fileOf(), and linkValues() turns it into the field values to search for or to set.
 * FIX_DETAIL passes its rewrites through one method that also keeps the running total in its
 * window, while the purges take their trip from GLO. The first failure ends the work and is
 * returned, so the caller's transaction must undo what was already written.
 */
#include "log/trips/propagation.h"

#include "common/values/utf8.h"
#include "common/records/key_range.h"

#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "common/fishing/text_links.h"
#include "common/forms/confirm_window.h"
#include "common/forms/field_editor.h"
#include "common/forms/screen_text.h"
#include "common/records/key_form.h"
#include "common/values/text.h"

namespace korv::log {
namespace {

constexpr Attr kFixInside = colours(1, 7);
constexpr Attr kCounts = colours(11, 7);

// Gives the date as the files store it, negative whatever the sign of the entry: 70000 and -70000
// both become -70000.
int32_t tripDate(const LogGlobals& GLO) { return -static_cast<int32_t>(std::fabs(GLO.DATE_ENTRY)); }

}  // namespace

FIX_DETAIL::FIX_DETAIL(LogProgram& program)
    : program_(program),
      help_(program.rt, "fixdetl"),
      window_(program.rt.screen(), {.row = 6, .col = 21, .rows = 12, .cols = 43, .inside = kFixInside, .frameAttr = kFixInside}) {
  const ScreenText texts[] = {{2, 8, "LOCATION or DATE information"},
                              {3, 16, "has changed."},
                              {5, 9, "SCANNING database to change"},
                              {6, 11, "associated information."},
                              {7, 36, "Total"}};
  drawTexts(window_, texts);
  program.rt.screen().showCursor(false);
}

// One file: every record of the old location (and date) gets the new values, in one
// statement inside the caller's transaction.
Result FIX_DETAIL::rewrite(RecordFile& file, std::string_view name, std::span<const FieldValue> where,
                           std::span<const FieldValue> changes) {
  // The file's name is drawn before the rewrite starts, so the user sees which file is being
  // worked on while it runs.
  window_.show(8, 13, fit(name, 10), kCounts);
  program_.rt.display();
  RewriteCounts counts;
  const Result result = file.rewriteWhere(where, changes, &counts);
  // Counted and shown before the result is returned, so the window also includes what a failed
  // rewrite reports as changed.
  total_ += counts.changed;
  char count[32];
  std::snprintf(count, sizeof count, "%4lld", static_cast<long long>(counts.changed));
  window_.show(8, 28, count, kCounts);
  window_.show(8, 36, std::to_string(total_), kCounts);
  program_.rt.display();
  return result;
}

Result FIX_DETAIL::renameLocation(std::string_view oldName, std::string_view newName) {
  // A blank name would otherwise match the records that have no location and give them the new
  // name.
  if (clip(oldName).empty()) return {};
  for (const TextLink* link : linksTo(Named::Location, true)) {
    const std::vector<FieldValue> where = linkValues(*link, {std::string(oldName)});
    const std::vector<FieldValue> changes = linkValues(*link, {std::string(newName)});
    if (Result result = rewrite(fileOf(program_.files, *link), fileStem(*link->file), where, changes); !result) return result;
  }
  return {};
}

Result FIX_DETAIL::moveTrip(std::string_view oldLocation, int32_t oldDate, const HdrLogFile& trip) {
  const std::string location(trip.LOCATION.value());
  // The date is taken in its stored form, the same form as oldDate, so the two can serve as old
  // and new values of one field.
  const int32_t date = trip.DATE;
  // The areas are read from the catches before these move.
  if (keyForm(location) != keyForm(oldLocation)) {
    if (Result result = carryAreas(oldLocation, oldDate, location); !result) return result;
  }
  // This runs even when both names have the same key form: no areas are carried then, but the
  // records still take the new spelling and date.
  for (const TextLink* link : linksTo(Named::Trip, true)) {
    const std::vector<FieldValue> where = linkValues(*link, {std::string(oldLocation), int64_t{oldDate}});
    std::vector<FieldValue> changes = linkValues(*link, {location, int64_t{date}});
    // The header's copied values join the same change list, so a record gets them together with
    // its new location and date.
    for (FieldValue& copy : tripCopies(*link, trip)) changes.push_back(std::move(copy));
    if (Result result = rewrite(fileOf(program_.files, *link), fileStem(*link->file), where, changes); !result) return result;
  }
  return {};
}

// The areas the moved catches were made in, added to the new location where it lacks them:
// with the old location's detail, waypoint and coordinates of the area (else the catch's own).
Result FIX_DETAIL::carryAreas(std::string_view oldLocation, int32_t oldDate, std::string_view newLocation) {
  auto& DTL = program_.files.DTL;
  auto& ARE = program_.files.ARE;
  using D = DtlLogFile::F;
  using A = AreasFile::F;
  // Whole images are kept because the detail, waypoint and coordinates of the catch are needed
  // again once the scan is over.
  std::vector<std::string> areas;  // the first catch of each area, as a record image
  std::set<std::string> seen;
  const FieldValue trip[] = {{D::LOCATION, oldLocation}, {D::DATE, oldDate}};
  // The caller's area and catch buffers are reused below; these two put them back on every way
  // out.
  KeepRecord keepArea(ARE);
  KeepRecord keepCatch(DTL);
  {
    // The range lives in its own block, so it is finished before the DTL buffer is overwritten
    // with the kept images.
    KeyRange catches(DTL, DTL.TIME_KEY, trip);
    while (catches.next()) {
      // insert() reports true just the first time a key form is seen: catches at Point, Weeds and
      // Point leave two images. Catches without an area are passed over.
      if (!DTL.AREA.empty() && seen.insert(keyForm(DTL.AREA.value())).second) areas.emplace_back(DTL.record().bytes());
    }
    // The loop ends on a fault as well as at the end of the range; without this check a broken
    // scan would pass for a complete one.
    if (catches.status().fault()) return catches.status();
  }
  Result result;
  int added = 0;
  for (const std::string& image : areas) {
    DTL.record().setBytes(image);
    const std::string area(DTL.AREA.value());
    const FieldValue atNew[] = {{A::LOCATION, newLocation}, {A::AREA, area}};
    const Result there = ARE.find(ARE.LOCATION_KEY, atNew);
    if (there.fault()) return there;
    // An area the new location already has keeps its own description.
    if (there) continue;
    const FieldValue atOld[] = {{A::LOCATION, oldLocation}, {A::AREA, area}};
    const Result onOld = ARE.find(ARE.LOCATION_KEY, atOld);
    if (onOld.fault()) return onOld;
    // Copied out now, because the clear() below empties the buffer that holds it.
    const std::string described = onOld ? std::string(ARE.record().bytes()) : std::string();
    ARE.clear();
    ARE.DETAIL = DTL.AREA_DETAIL.value();
    ARE.WAYPOINT = DTL.WAYPOINT.value();
    ARE.COORD1 = DTL.COORD1.value();
    ARE.COORD2 = DTL.COORD2.value();
    // The old location's record replaces everything set from the catch. LOCATION and AREA must
    // come after it, as the image still carries the old location.
    if (!described.empty()) ARE.record().setBytes(described);
    ARE.LOCATION = newLocation;
    ARE.AREA = area;
    if (result = ARE.add(); !result) return result;
    ++added;
  }
  // Set once all areas are in, so a failure on the way leaves the member as it was.
  areasAdded_ = added;
  if (added > 0) {
    window_.show(9, 3, fit(std::to_string(added) + (added == 1 ? " area" : " areas") + " added to the new location", 39), kCounts);
  }
  return {};
}

void FIX_DETAIL::waitForCompletion() {
  const std::string prompt = "Operation Complete - Press " + std::string(kEnterGlyph) + "...";
  window_.show(10, 3, prompt, colours(1 + 16, 7));
  for (;;) {
    // The stop sits right after the prompt. Its column is counted in characters, not bytes, as the
    // Enter glyph may take several bytes. Any ending other than Next or AcceptAll beeps and waits
    // again.
    const EditResult r = waitAtStop(program_.rt, window_, 10, 3 + static_cast<int>(utf8::length(prompt)), {});
    if (r.end == EditEnd::Next || r.end == EditEnd::AcceptAll) return;
    program_.rt.screen().beep();
  }
}

namespace {

// The records of the deleted trip (GLO:LOCATION, GLO:DATE_ENTRY) in the files `purged` picks.
Result purgeTripRecords(LogProgram& program, bool (*purged)(const TextLink&)) {
  // GLO must still name the trip being deleted, since the search values are built from it for each
  // link.
  for (const TextLink* link : linksTo(Named::Trip)) {
    if (!purged(*link)) continue;
    const std::vector<FieldValue> trip = linkValues(*link, {program.GLO.LOCATION.str(), int64_t{tripDate(program.GLO)}});
    if (Result result = fileOf(program.files, *link).deleteWhere(trip); !result) return result;
  }
  return {};
}

// Compares the layout's address, not its content. PURGE_REM picks by the opposite answer, so each
// trip link belongs to exactly one of the two purges.
bool inCatches(const TextLink& link) { return link.file == &layouts::dtllog::layout; }

}  // namespace

Result PURGE_DTL(LogProgram& program) { return purgeTripRecords(program, inCatches); }

Result PURGE_REM(LogProgram& program) {
  return purgeTripRecords(program, [](const TextLink& link) { return !inCatches(link); });
}

namespace {

bool leaveItemBlank(Runtime& rt) {
  constexpr Attr kInside = colours(14, 4);
  return confirmed(rt, {.window = {.rows = 12, .cols = 36, .inside = kInside, .frameAttr = kInside},
                        .texts = {{2, 14, "WARNING!", colours(14 + 16, 4)},
                                  {4, 4, "Leaving this entry blank may"},
                                  {5, 4, "cause the Analysis functions"},
                                  {6, 4, "to "},
                                  {6, 7, "be inacurrate."},
                                  {8, 4, "Press "},
                                  {8, 12, kEnterGlyph},
                                  {8, 17, "to Continue"},
                                  {9, 7, "or"},
                                  {9, 11, "<Esc>"},
                                  {9, 16, " to Re-Enter"},
                                  {9, 28, "...", colours(14 + 16, 4)}},
                        .row = 9,
                        .col = 31,
                        .helpTopic = "warndisp"});
}

}  // namespace

// confirmed() answers true for going on, hence the negation: Enter gives false and the blank
// stands, Esc gives true and the trip form stays on the field.
bool goesBackToBlankItem(LogProgram& program) { return !leaveItemBlank(program.rt); }

}  // namespace korv::log
