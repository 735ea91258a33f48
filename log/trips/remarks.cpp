// A trip's page of remarks: 20 lines of 50 characters edited as one block, finished with
// Ctrl+Enter, deleted with Alt+D after the confirmation window.
#include <cmath>

#include "common/forms/field_editor.h"
#include "common/forms/file_faults.h"
#include "common/forms/form_screen.h"
#include "log/procedures.h"
#include "log/trips/trip_values.h"

namespace korv::log {
namespace {

enum Field { kText };

constexpr int kLines = 20;
constexpr int kLineWidth = 50;

}  // namespace

void TRIP_REM_FRM(LogProgram& program) {
  auto& REM = program.files.REM;
  auto& HDR = program.files.HDR;
  auto& GLO = program.GLO;
  const std::string location = HDR.LOCATION.str();
  const int32_t date = -std::abs(HDR.DATE.value());

  // The trip's remark, or a new one.
  REM.clear();
  REM.LOCATION = location;
  REM.DATE = date;
  const Result found = REM.get(REM.LOCATION_KEY);
  if (!noFault(program.rt, REM, found)) return;
  if (found) {
    GLO.ACTION = Request::Change;
  } else {
    GLO.ACTION = Request::Add;
    REM.clear();
    REM.LOCATION = location;
    REM.DATE = date;
  }

  const Attr inside = colours(0, 7);
  const Attr frame = colours(1, 7);
  const std::string enter = kEnterGlyph;
  const FormLayout layout{
      .window = {.row = 1, .col = 13, .rows = 24, .cols = 57, .inside = inside, .frameAttr = frame},
      .texts = {{1, 23, "TRIP REMARKS", frame},
                {3, 9, tripTitle(location, date)},
                {24, 3, "<Ctl+", frame},
                {24, 8, enter, frame},
                {24, 10, ">", frame},
                {24, 11, "=Finish", frame},
                {24, 21, "<Alt+D>", frame},
                {24, 28, "=Delete", frame},
                {24, 39, "<Ctl+Esc>", frame},
                {24, 48, "=Cancel", frame}},
      .messageRow = 2,
      .messageCol = 14,
      .messageAttr = colours(1 + 16, 7),
      .fields = {{.id = kText,
                  .kind = FieldKind::Block,
                  .row = 4,
                  .col = 4,
                  .width = kLineWidth,
                  .binding = bindMemo(REM.record()),
                  .rows = kLines}},
      .deleteRow = 4,
      .deleteCol = 54,
      .helpTopic = "trpremfm",
  };
  FormBehaviour behaviour{
      .file = &REM,
      .keyField = kText,
      .alerted = {key::alt('D')},
      .onKey =
          [&](FormScreen& form, KeyCode) {
            if (GLO.ACTION != Request::Change) return;  // only a remark on file can be deleted
            if (!runWithRequest(GLO, GLO.ACTION, [&program] { REM_WARNING(program); })) return;
            GLO.ACTION = Request::Delete;
            form.finish();
          },
  };
  FormScreen(program.rt, GLO, layout, std::move(behaviour)).run();
}

void REM_WARNING(LogProgram& program) {
  Runtime& rt = program.rt;
  const Attr inside = colours(12, 1);
  HelpTopic help(rt, "remwarn");
  Window window(rt.screen(), {.rows = 9, .cols = 39, .inside = inside, .frameAttr = inside});
  window.show(2, 10, "DELETE THESE REMARKS?");
  window.show(4, 13, "<Esc>");
  window.show(4, 19, "= Return");
  window.show(6, 16, kEnterGlyph);
  window.show(6, 19, "= Process Delete");
  window.show(4, 5, "Select:", colours(12 + 16, 1));
  program.GLO.ACTION = Request::Add;  // 1: not deleted, unless the user confirms
  rt.screen().beep();
  for (;;) {
    const EditResult r = waitAtStop(rt, window, 4, 12, {});
    if (r.end == EditEnd::Previous || r.end == EditEnd::Cancel) return;
    if (r.end == EditEnd::Next || r.end == EditEnd::AcceptAll) break;
  }
  program.GLO.ACTION = Request::None;
}

}  // namespace korv::log
