// A trip's page of remarks: 20 lines of 50 characters edited as one block, finished with
// Ctrl+Enter, deleted with Alt+D after the confirmation window.
#include <cmath>

#include "common/forms/confirm_window.h"
#include "common/forms/field_editor.h"
#include "common/forms/file_faults.h"
#include "common/forms/form_screen.h"
#include "log/procedures.h"
#include "log/trips/trip_values.h"

namespace korv::log {
namespace {

// The confirmation of a delete (REM_WARNING): true when the user goes on.
bool deleteRemarks(Runtime& rt) {
  const Attr inside = colours(12, 1);
  return confirmed(rt, {.window = {.rows = 9, .cols = 39, .inside = inside, .frameAttr = inside},
                        .texts = {{2, 10, "DELETE THESE REMARKS?"},
                                  {4, 13, "<Esc>"},
                                  {4, 19, "= Return"},
                                  {6, 16, kEnterGlyph},
                                  {6, 19, "= Process Delete"},
                                  {4, 5, "Select:", colours(12 + 16, 1)}},
                        .row = 4,
                        .col = 12,
                        .helpTopic = "remwarn"});
}

enum Field { kText };

constexpr int kLines = 20;
constexpr int kLineWidth = 50;

}  // namespace

void TRIP_REM_FRM(LogProgram& program) {
  auto& REM = program.files.REM;
  auto& HDR = program.files.HDR;
  auto& GLO = program.GLO;
  const std::string location = HDR.LOCATION.str();
  const int32_t date = HDR.DATE.stored();

  // The trip's remark, or a new one.
  const Result found = REM.find(REM.LOCATION_KEY, {{RemLogFile::F::LOCATION, location}, {RemLogFile::F::DATE, date}});
  if (!noFault(program.rt, REM, found)) return;
  const Request request = found ? Request::Change : Request::Add;
  if (request == Request::Add) {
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
      .editAttr = inside,  // the text is typed black on light grey, as it stands
      .deleteRow = 4,
      .deleteCol = 54,
      .helpTopic = "trpremfm",
  };
  FormBehaviour behaviour{
      .file = &REM,
      .keyField = kText,
      .keys = {{{key::alt('D')},
                [&](FormScreen& form) {
                  if (request != Request::Change) return;  // only a remark on file can be deleted
                  if (!deleteRemarks(program.rt)) return;
                  form.setRequest(Request::Delete);
                  form.finish();
                }}},
  };
  static_cast<void>(FormScreen(program.rt, GLO, request, layout, std::move(behaviour)).run());  // the trip form goes on either way
}

}  // namespace korv::log
