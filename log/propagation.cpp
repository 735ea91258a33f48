/*
 * Walks the records that carry a trip's location and date in their keys, and rewrites or deletes
 * them one at a time. Rewriting (scan) and deleting (purge) start alike: tripPrefix fills the key
 * fields in the file's own buffer and bookmarks them, setAt goes to that place, and next runs
 * until a record no longer matches the bookmark. The first error ends the work and goes back to
 * the caller, whose transaction has to undo what was already changed. WARNING_DISP touches no
 * records and answers through GLO.ACTION.
 */
#include "log/propagation.h"

#include <cmath>
#include <cstdio>

#include "common/forms/field_editor.h"
#include "common/forms/screen_text.h"
#include "common/runtime/text.h"

namespace korv::log {
namespace {

constexpr Attr kFixInside = colours(1, 7);
constexpr Attr kCounts = colours(11, 7);

// The first `parts` parts (location, then date) of a key as a bookmark.
Bookmark tripPrefix(RecordFile& file, KeyRef key, int locationField, int dateField, std::string_view location,
                    int32_t date) {
  // Clearing first keeps the last record's values out of the other key fields. The filled buffer
  // matters as much as the bookmark returned, because setAt in the callers starts from it.
  file.clear();
  file.record().setText(locationField, location);
  if (dateField >= 0) file.record().setInteger(dateField, date);
  return file.bookmark(key);
}

// Deletes the records whose first `parts` key parts are the trip's.
FileError purge(RecordFile& file, KeyRef key, int locationField, int dateField, std::string_view location, int32_t date,
                bool firstOnly) {
  const Bookmark trip = tripPrefix(file, key, locationField, dateField, location, date);
  // The position comes from the buffer tripPrefix has just filled, so no read of this file may
  // come between the two.
  file.setAt(key, 2);
  while (!file.next() && RecordFile::samePrefix(trip, file.bookmark(key), 2)) {
    if (auto error = file.erase()) return error;
    if (firstOnly) break;
  }
  // Running off the end of the file is how the purge of the last trip in key order finishes, so
  // that one error counts as success.
  return file.lastError().code() == ErrorCode::RecordNotAvailable ? FileError() : file.lastError();
}

}  // namespace

FIX_DETAIL::FIX_DETAIL(LogProgram& program)
    : program_(program),
      window_(program.rt.screen(), {.row = 6, .col = 21, .rows = 12, .cols = 43, .inside = kFixInside, .frameAttr = kFixInside}) {
  const ScreenText texts[] = {{2, 8, "LOCATION or DATE information"},
                              {3, 16, "has changed."},
                              {5, 9, "SCANNING database to change"},
                              {6, 11, "associated information."},
                              {7, 36, "Total"}};
  drawTexts(window_, texts);
  program.rt.screen().showCursor(false);
}

// One file: the records of the old location (and date) in key order, each given the new
// values; the walk goes on from where each record was before its rewrite moved it.
FileError FIX_DETAIL::scan(RecordFile& file, KeyRef key, std::string_view name, int parts, std::string_view oldLocation,
                           int32_t oldDate, std::string_view newLocation, int32_t newDate) {
  const KeyDesc& k = file.layout().keys[static_cast<size_t>(key.index)];
  const int locationField = k.components[0];
  // With one part the date stays out of both the match and the rewrite, so a rename leaves the
  // dates alone.
  const int dateField = parts > 1 ? k.components[1] : -1;
  const RecordFile::SavedState saved = file.saveState();  // a screen below may hold one of its records
  window_.show(8, 13, fit(name, 10), kCounts);
  program_.rt.display();

  int count = 0;
  const Bookmark old = tripPrefix(file, key, locationField, dateField, oldLocation, oldDate);
  file.setAt(key, parts);
  FileError error;
  // A failed put is tested first, so nothing more is read after it and its error is the one
  // returned.
  while (!error && !file.next() && RecordFile::samePrefix(old, file.bookmark(key), parts)) {
    file.record().setText(locationField, newLocation);
    if (dateField >= 0) file.record().setInteger(dateField, newDate);
    error = file.put();
    ++count;
  }
  // The end of the file is a normal finish, any other read error is not. It is taken before
  // restoreState, so the restore has no part in the result.
  if (!error && file.lastError().code() != ErrorCode::RecordNotAvailable) error = file.lastError();
  file.restoreState(saved);
  total_ += count;
  char counts[32];
  // The count starts again for each file and is padded to four places, so that 7 covers an earlier
  // 120. The total never gets smaller and needs no padding.
  std::snprintf(counts, sizeof counts, "%4d", count);
  window_.show(8, 28, counts, kCounts);
  window_.show(8, 36, std::to_string(total_), kCounts);
  program_.rt.display();
  return error;
}

FileError FIX_DETAIL::renameLocation(std::string_view oldName, std::string_view newName) {
  auto& f = program_.files;
  const struct {
    RecordFile& file;
    KeyRef key;
    const char* name;
  } scans[] = {{f.HDR, f.HDR.LOCATION_KEY, "HDRLOG"}, {f.HOT, f.HOT.LOCATION_KEY, "HOTELS"},
               {f.ARE, f.ARE.LOCATION_KEY, "AREAS"},  {f.REM, f.REM.LOCATION_KEY, "REMLOG"},
               {f.PAT, f.PAT.LOCATION_KEY, "PATTERNS"}, {f.DTL, f.DTL.TIME_KEY, "DTLLOG"}};
  for (const auto& s : scans) {
    // With one part scan uses neither date, so zeros will do. An error leaves the files after this
    // one unscanned.
    if (auto error = scan(s.file, s.key, s.name, 1, oldName, 0, newName, 0)) return error;
  }
  return {};
}

FileError FIX_DETAIL::moveTrip(std::string_view oldLocation, int32_t oldDate, std::string_view newLocation,
                               int32_t newDate) {
  auto& f = program_.files;
  // The dates go into the keys as given, without the negation the purges do, so the caller passes
  // them with the sign the files store.
  if (auto error = scan(f.REM, f.REM.LOCATION_KEY, "REMLOG", 2, oldLocation, oldDate, newLocation, newDate)) return error;
  if (auto error = scan(f.PAT, f.PAT.LOCATION_KEY, "PATTERNS", 2, oldLocation, oldDate, newLocation, newDate)) return error;
  return scan(f.DTL, f.DTL.TIME_KEY, "DTLLOG", 2, oldLocation, oldDate, newLocation, newDate);
}

void FIX_DETAIL::waitForCompletion() {
  const std::string prompt = "Operation Complete - Press " + std::string(kEnterGlyph) + "...";
  window_.show(10, 3, prompt, colours(1 + 16, 7));
  for (;;) {
    // The stop lies just past the prompt, which starts at column 3. A key that ends the wait in
    // another way beeps and the wait begins again.
    const EditResult r = waitAtStop(program_.rt, window_, 10, 3 + static_cast<int>(prompt.size()), {});
    if (r.end == EditEnd::Next || r.end == EditEnd::AcceptAll) return;
    program_.rt.screen().beep();
  }
}

FileError PURGE_DTL(LogProgram& program) {
  auto& DTL = program.files.DTL;
  // The key holds the day negated, and fabs makes the sign of DATE_ENTRY irrelevant: 70000 and
  // -70000 both look for -70000.
  return purge(DTL, DTL.TIME_KEY, DtlLogFile::F::LOCATION, DtlLogFile::F::DATE, program.GLO.LOCATION.clip(),
               -static_cast<int32_t>(std::fabs(program.GLO.DATE_ENTRY)), false);
}

FileError PURGE_REM(LogProgram& program) {
  auto& f = program.files;
  const int32_t date = -static_cast<int32_t>(std::fabs(program.GLO.DATE_ENTRY));
  const std::string_view location = program.GLO.LOCATION.clip();
  // The true stops after one remark, while the patterns below are all deleted. If the remark
  // fails, the patterns are not touched.
  if (auto error = purge(f.REM, f.REM.LOCATION_KEY, RemLogFile::F::LOCATION, RemLogFile::F::DATE, location, date, true)) {
    return error;
  }
  return purge(f.PAT, f.PAT.LOCATION_KEY, PatternsFile::F::LOCATION, PatternsFile::F::DATE, location, date, false);
}

void WARNING_DISP(LogProgram& program) {
  constexpr Attr kInside = colours(14, 4);
  Runtime& rt = program.rt;
  Window window(rt.screen(), {.rows = 12, .cols = 36, .inside = kInside, .frameAttr = kInside});
  const ScreenText texts[] = {{2, 14, "WARNING!", colours(14 + 16, 4)},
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
                              {9, 28, "...", colours(14 + 16, 4)}};
  drawTexts(window, texts);
  // Set before the loop so that both Esc keys can simply return; only Enter gets to the line that
  // makes it 0.
  program.GLO.ACTION = 1;
  rt.screen().beep();
  window.setCursor(9, 31);
  rt.screen().showCursor(true);
  for (;;) {
    const KeyCode k = rt.getKey();
    if (k == key::Esc || k == key::CtrlEsc) return;
    if (k == key::Enter || k == key::CtrlEnter) break;
    rt.screen().beep();
  }
  program.GLO.ACTION = 0;
}

}  // namespace korv::log
