/*
 * Puts a question in a window of its own and turns the key that ended the wait into yes or no. The
 * help topic and the window are locals, so they last just as long as the question. One way waits
 * at a bare stop; the other edits an entry and compares it with the wanted name.
 */
#include "common/values/utf8.h"
#include "common/forms/confirm_window.h"

#include "common/forms/field_editor.h"

#include <algorithm>

#include "common/records/key_form.h"
#include "common/values/text.h"

namespace korv {

bool confirmed(Runtime& rt, const ConfirmLayout& layout) {
  HelpTopic help(rt, layout.helpTopic);
  Window window(rt.screen(), layout.window);
  drawTexts(window, layout.texts);
  rt.screen().beep();
  for (;;) {
    // With no alerted keys, the only ends that can come back are the four tested below.
    const EditResult r = waitAtStop(rt, window, layout.row, layout.col, {});
    if (r.end == EditEnd::Next || r.end == EditEnd::AcceptAll) return true;
    if (r.end == EditEnd::Previous || r.end == EditEnd::Cancel) return false;
  }
}

bool confirmedByName(Runtime& rt, std::string_view warning, std::string_view name, const std::string& helpTopic) {
  constexpr Attr kInside = colours(15, 4);
  constexpr int kWidth = 70;
  HelpTopic help(rt, helpTopic);
  const std::vector<std::string> lines = wrapWords(warning, kWidth - 6);
  // A warning of 2 lines gives 9 rows: the warning on 2 and 3, the question on 5, the entry on 6
  // and the hints on 8.
  const int rows = static_cast<int>(lines.size()) + 7;
  Window window(rt.screen(), {.rows = rows, .cols = kWidth, .inside = kInside, .frame = FrameStyle::Double, .frameAttr = kInside});
  for (size_t i = 0; i < lines.size(); ++i) window.show(2 + static_cast<int>(i), 4, lines[i], kInside);
  const int asked = static_cast<int>(lines.size()) + 3;
  window.show(asked, 4, "To delete it all the same, type its name:", colours(14, 4));
  const ScreenText hints[] = {keyHint(rows - 1, 14, kEnterGlyph, "= Delete"), keyHint(rows - 1, 40, "<Esc>", "= Keep it")};
  drawTexts(window, hints);
  const EntryField field{.row = asked + 1,
                         .col = 4,
                         .width = static_cast<int>(std::min<size_t>(std::max<size_t>(utf8::length(name), 30), 60)),
                         .attr = colours(14, 1)};
  rt.screen().beep();
  std::string typed;
  for (;;) {
    const EditResult r = editEntry(rt, window, field, typed, {});
    if (r.end == EditEnd::Previous || r.end == EditEnd::Cancel) return false;
    // Ctrl+Enter is tested like Enter and does not get round the name. The typed text outlives the
    // loop, so a refused name is still in the field.
    if (keyForm(typed) == keyForm(name)) return true;
    rt.screen().beep();  // not its name: the angler may mend it, or leave with Esc
  }
}

}  // namespace korv
