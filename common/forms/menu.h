// Menu fields: a bar or a column of items in a window, chosen with the arrow keys, Enter or
// an item's first letter (which chooses at once when no other item starts with it). Each
// item carries what choosing it does.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/forms/screen_text.h"
#include "common/screen/keys.h"
#include "common/screen/window.h"
#include "common/ui/runtime.h"

namespace korv {

struct MenuItem {
  int row = 0;  // inside the window
  int col = 0;
  std::string text;
  std::function<void()> act;  // what the item calls; the menu is shown again after it
  bool leaves = false;        // choosing it leaves the menu (after its act, if any)
};

// A key that acts wherever the bar is (F10 = reset in the analysis menu); the menu is
// shown again after it.
struct MenuKey {
  KeyCode key;
  std::function<void()> act;
};

struct MenuLayout {
  WindowSpec window;
  std::vector<ScreenText> texts;
  std::vector<MenuItem> items;
  std::vector<MenuKey> keys;
  // Draws what the menu shows beside its items, before each choice (the set it works on).
  std::function<void(Window&)> beforeChoice;
  bool horizontal = false;
  Attr itemAttr = colours(1, 7);
  Attr barAttr = colours(15, 1);
  std::string helpTopic;
};

class Menu {
 public:
  // Opens the menu's window over the screen (cursor off); it closes with the object.
  Menu(Runtime& rt, const MenuLayout& layout);

  // The 1-based number of the item chosen, or 0 when one of the alerted keys was pressed
  // (then in `pressed`). Each choice starts on the first item.
  int choose(std::span<const KeyCode> alerted, KeyCode& pressed);
  int highlighted() const { return current_ + 1; }
  Window& window() { return window_; }

  // Lets the user choose items and runs each one's act (and the acts of the layout's keys),
  // until an item that leaves is chosen or Esc or Ctrl+Esc is pressed (when `escapable`, as
  // the pull-downs are); there Ctrl+Enter chooses the highlighted item as Enter does. The
  // 1-based number of the item that left it; nullopt when left with Esc or Ctrl+Esc.
  std::optional<int> run(bool escapable);

 private:
  void draw();
  int itemStartingWith(char32_t letter, bool& only) const;

  Runtime& rt_;
  const MenuLayout& layout_;
  Window window_;
  HelpTopic help_;
  int current_ = 0;
};

}  // namespace korv
