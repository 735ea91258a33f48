#include "common/forms/confirm_window.h"

#include "common/forms/field_editor.h"

namespace korv {

bool confirmed(Runtime& rt, const ConfirmLayout& layout) {
  HelpTopic help(rt, layout.helpTopic);
  Window window(rt.screen(), layout.window);
  drawTexts(window, layout.texts);
  rt.screen().beep();
  for (;;) {
    const EditResult r = waitAtStop(rt, window, layout.row, layout.col, {});
    if (r.end == EditEnd::Next || r.end == EditEnd::AcceptAll) return true;
    if (r.end == EditEnd::Previous || r.end == EditEnd::Cancel) return false;
  }
}

}  // namespace korv
