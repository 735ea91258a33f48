// Editing one entry field in place: the text in the field's editing colours, the cursor
// keys, Home/End, Backspace, Del, Ins (insert or overwrite). The cursor starts after the
// text. The first character typed before any other key replaces the whole text; any other
// key first (an arrow, Backspace) edits it in place. A field may hold more characters than
// it shows (the text then scrolls with the cursor), or take digits into the places of a
// pattern such as ###-###-#### (the other characters of the pattern stand fixed). Editing ends with Enter/Tab (next field),
// Esc/Shift+Tab/Up (previous field), Ctrl+Enter (accept the form), Ctrl+Esc (cancel) or one of the form's alerted keys.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/screen/keys.h"
#include "common/screen/window.h"
#include "common/ui/runtime.h"

namespace korv {

enum class EditEnd { Next, Previous, AcceptAll, Cancel, Alerted };

struct EditResult {
  EditEnd end = EditEnd::Next;
  KeyCode key = key::None;
};

struct EntryField {
  int row = 0;
  int col = 0;
  int width = 0;
  Attr attr = colours(0, 7);
  // Characters the field takes besides letters, digits and blanks; empty: every printable one.
  std::string_view allowed;
  bool digitsOnly = false;
  int capacity = 0;       // characters it holds; 0: as many as it shows
  std::string_view mask;  // a digit pattern ('#' takes a digit), or empty
  // Said (besides the beep) when a character is refused because the field is full: for a
  // field whose text must not be cut, such as a command.
  std::string_view whenFull;
};

// Edits `text` (at most the field's capacity) until one of the ending keys. A pattern
// field gives its text as shown: the pattern with the digits typed, blanks for the rest.
EditResult editEntry(Runtime& rt, Window& window, const EntryField& field, std::string& text, std::span<const KeyCode> alerted);

// A choice among fixed items: arrows or Space move to the next or previous item, a first
// letter moves to the next item starting with it. `chosen` is the item's index; `show`
// draws the items with the chosen one marked and puts the cursor on it.
EditResult editChoice(Runtime& rt, const std::vector<std::string>& items, int& chosen, std::span<const KeyCode> alerted,
                      const std::function<void(int chosen)>& show);

// An accent typed where no character before the cursor takes it: a beep and a word naming it.
void refuseAccent(Runtime& rt, char32_t accent);

// Waits at a stop: Enter (next), Esc/Up (previous), Ctrl+Enter, Ctrl+Esc or an alerted key;
// any other key beeps.
EditResult waitAtStop(Runtime& rt, Window& window, int row, int col, std::span<const KeyCode> alerted);

}  // namespace korv
