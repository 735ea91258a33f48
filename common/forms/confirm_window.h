// A window that asks whether to go on (a warning, a delete to confirm): it opens with a beep
// and the cursor waits at its stop until Enter or Ctrl+Enter goes on, or Esc, Ctrl+Esc or a
// step back declines; any other key beeps. The answer is returned, nothing else is set.
#pragma once

#include <string>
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

}  // namespace korv
