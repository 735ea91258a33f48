#include "common/shell/open_files.h"

#include <cctype>

#include "common/fishing/catch_totals.h"
#include "common/forms/file_faults.h"
#include "common/records/record_file.h"
#include "common/ui/runtime.h"
#include "common/values/text.h"

namespace korv {
namespace {

constexpr int kNoticeRow = 25;

void rebuildKeys(Runtime& rt, RecordFile& file, const std::string& name) {
  Screen& s = rt.screen();
  s.setHue(0, 7);
  s.show(kNoticeRow, 1, center("REBUILDING KEY FILES FOR " + name, 80));
  rt.display();
  // Its outcome is not tested: a file whose keys are still unusable reports it at its next use.
  file.build().ignore();
  s.setHue(7, 0);
  s.blank({kNoticeRow, 1, 1, 80});
}

}  // namespace

void openFilesOrStop(Runtime& rt, std::span<RecordFile* const> files, const std::filesystem::path& directory) {
  Screen& s = rt.screen();
  // The notices take the bottom row for a while; the rest of the screen is left as it is
  // (files reopened under a screen the user is working in).
  const Rect noticeRow{kNoticeRow, 1, 1, kScreenCols};
  const std::vector<Cell> under = s.save(noticeRow);
  const std::optional<Attr> hue = s.hue();
  for (RecordFile* file : files) {
    const std::string name = displayName(*file);
    s.show(kNoticeRow, 1, center("OPENING FILE: " + name, 80));
    rt.display();
    Result opened = file->open(directory);
    while (!opened && opened.code() != ErrorCode::KeyFileMustBeRebuilt) {
      rt.stop(name + ": " + std::string(opened.text()));
      opened = file->open(directory);  // Enter: try again, the user may have put the file back
    }
    if (!opened) rebuildKeys(rt, *file, name);
  }
  s.restore(noticeRow, under);
  if (hue) {
    s.setHue(*hue);
  } else {
    s.resetHue();
  }
}

void settleCatchTotalsAtStart(Runtime& rt, DtlLogFile& DTL, HdrLogFile& HDR) {
  bool stale = false;
  // Neither outcome is tested: totals left stale only make a summary read more catches.
  catchTotalsToSettle(DTL, HDR, stale).ignore();
  if (!stale) return;
  Screen& s = rt.screen();
  const Rect noticeRow{kNoticeRow, 1, 1, kScreenCols};
  const std::vector<Cell> under = s.save(noticeRow);
  s.show(kNoticeRow, 1, center("UPDATING CATCH TOTALS", 80));
  rt.display();
  settleCatchTotals(DTL, HDR).ignore();
  s.restore(noticeRow, under);
}

}  // namespace korv
