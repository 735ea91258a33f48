/*
 * Runs a menu as two nested loops: run prepares the window, lets choose move the bar until a key
 * ends the choice, then calls the act of that item or key and starts again unless the menu is
 * left. When an alerted key ends the choice the bar stays where it was, so run can still take the
 * highlighted item. The layout is held by reference and must outlive the menu.
 */
#include "common/forms/menu.h"

#include <algorithm>

#include "common/values/text.h"
#include "common/values/utf8.h"

namespace korv {

Menu::Menu(Runtime& rt, const MenuLayout& layout)
    : rt_(rt), layout_(layout), window_(rt.screen(), layout.window), help_(rt, layout.helpTopic) {
  drawTexts(window_, layout_.texts);
  rt_.screen().showCursor(false);
}

void Menu::draw() {
  for (size_t i = 0; i < layout_.items.size(); ++i) {
    const MenuItem& item = layout_.items[i];
    window_.show(item.row, item.col, item.text, static_cast<int>(i) == current_ ? layout_.barAttr : layout_.itemAttr);
  }
}

// Searches from the item after the bar and reaches the bar's own item last, so repeating a letter
// steps through its matches: with 4 items and the bar on index 2 the order is 3, 0, 1, 2.
int Menu::itemStartingWith(char32_t letter, bool& only) const {
  const int count = static_cast<int>(layout_.items.size());
  int found = -1;
  int matches = 0;
  for (int step = 1; step <= count; ++step) {
    const int i = (current_ + step) % count;
    const std::string_view text = trim(layout_.items[static_cast<size_t>(i)].text);
    if (utf8::startsWithLetter(text, letter)) {
      if (found < 0) found = i;
      ++matches;
    }
  }
  only = matches == 1;
  return found;
}

int Menu::choose(std::span<const KeyCode> alerted, KeyCode& pressed) {
  const int count = static_cast<int>(layout_.items.size());
  current_ = 0;
  for (;;) {
    draw();
    rt_.screen().showCursor(false);
    const KeyCode k = rt_.getKey();
    if (std::find(alerted.begin(), alerted.end(), k) != alerted.end()) {
      pressed = k;
      return 0;
    }
    const KeyCode forward = layout_.horizontal ? key::Right : key::Down;
    const KeyCode back = layout_.horizontal ? key::Left : key::Up;
    if (k == key::Enter) return current_ + 1;
    if (k == forward || k == key::Tab) current_ = (current_ + 1) % count;
    // Adding count - 1 steps back without going negative: from index 0 of 4 items, (0 + 3) % 4
    // gives 3.
    if (k == back || k == key::ShiftTab) current_ = (current_ + count - 1) % count;
    if (k == key::Home) current_ = 0;
    if (k == key::End) current_ = count - 1;
    if (key::isPrintable(k)) {
      bool only = false;
      const int found = itemStartingWith(static_cast<char32_t>(k), only);
      if (found >= 0) {
        current_ = found;
        if (only) {
          // Shows the bar on the chosen item before the caller acts on it.
          draw();
          return current_ + 1;
        }
      }
    }
  }
}

std::optional<int> Menu::run(bool escapable) {
  std::vector<KeyCode> alerted;
  if (escapable) alerted = {key::CtrlEsc, key::CtrlEnter, key::Esc};
  for (const MenuKey& k : layout_.keys) alerted.push_back(k.key);
  for (;;) {
    if (layout_.beforeChoice) layout_.beforeChoice(window_);
    KeyCode pressed = key::None;
    int choice = choose(alerted, pressed);
    // The layout's keys are looked up before the escape keys, so a layout can give Esc an act of
    // its own.
    const auto own = std::find_if(layout_.keys.begin(), layout_.keys.end(), [pressed](const MenuKey& k) { return k.key == pressed; });
    if (own != layout_.keys.end()) {
      own->act();
      continue;
    }
    if (pressed == key::Esc || pressed == key::CtrlEsc) return std::nullopt;
    if (pressed == key::CtrlEnter) choice = highlighted();
    if (choice < 1) continue;
    const MenuItem& item = layout_.items[static_cast<size_t>(choice - 1)];
    if (item.act) item.act();
    if (item.leaves) return choice;
  }
}

}  // namespace korv
