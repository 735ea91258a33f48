// A window that asks whether to go on (a warning, a delete to confirm): it opens with a beep
// and the cursor waits at its stop until Enter or Ctrl+Enter goes on, or Esc, Ctrl+Esc or a
// step back declines; any other key beeps. The answer is returned, nothing else is set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/forms/screen_text.h"
#include "common/screen/window.h"
#include "common/ui/runtime.h"

namespace korv {

struct ConfirmLayout {
  WindowSpec window;
  std::vector<ScreenText> texts;
  int row = 0;  // where the cursor waits, inside the window
  int col = 0;
  std::string helpTopic;
};

bool confirmed(Runtime& rt, const ConfirmLayout& layout);

// A delete that would cost the log much (a location its trips use): `warning` says what and
// what to do instead; the delete goes on only when the angler types `name` (letter case and
// outer blanks aside) and presses Enter. Esc, or another name, declines.
bool confirmedByName(Runtime& rt, std::string_view warning, std::string_view name, const std::string& helpTopic);

}  // namespace korv
