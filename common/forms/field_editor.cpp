#include "common/forms/field_editor.h"

#include <algorithm>
#include <cctype>

#include "common/runtime/cp437.h"
#include "common/runtime/text.h"

namespace korv {
namespace {

bool alertedKey(std::span<const KeyCode> alerted, KeyCode k) {
  return std::find(alerted.begin(), alerted.end(), k) != alerted.end();
}

// Keys that end editing any kind of field.
std::optional<EditResult> endingKey(KeyCode k, std::span<const KeyCode> alerted) {
  if (alertedKey(alerted, k)) return EditResult{EditEnd::Alerted, k};
  switch (k) {
    case key::Enter:
    case key::Tab:
    case key::Down: return EditResult{EditEnd::Next, k};
    case key::Esc:
    case key::ShiftTab:
    case key::Up: return EditResult{EditEnd::Previous, k};
    case key::CtrlEnter: return EditResult{EditEnd::AcceptAll, k};
    case key::CtrlEsc: return EditResult{EditEnd::Cancel, k};
    default: return std::nullopt;
  }
}

bool takes(const EntryField& field, KeyCode k) {
  if (!key::isPrintable(k)) return false;
  const char c = static_cast<char>(k);
  if (field.digitsOnly) return std::isdigit(static_cast<unsigned char>(c)) || field.allowed.find(c) != std::string_view::npos;
  return true;
}

}  // namespace

EditResult editEntry(Runtime& rt, Window& window, const EntryField& field, std::string& text,
                     std::span<const KeyCode> alerted) {
  Screen& screen = rt.screen();
  const size_t width = static_cast<size_t>(field.width);
  std::string value = fit(text, field.width);  // always the field's width, blank-padded
  size_t cursor = clip(value).size();          // 0 .. width (width: after the last cell)
  bool insert = true;
  bool untouched = true;  // the first character typed replaces the whole text
  for (;;) {
    window.show(field.row, field.col, value, field.attr);
    window.setCursor(field.row, field.col + static_cast<int>(std::min(cursor, width - 1)));
    screen.showCursor(true);
    const KeyCode k = rt.getKey();
    if (auto end = endingKey(k, alerted)) {
      text = std::string(clip(value));
      return *end;
    }
    if (takes(field, k)) {
      if (untouched) {
        value.assign(width, ' ');
        cursor = 0;
        untouched = false;
      }
      if (cursor >= width || (insert && value.back() != ' ')) {
        screen.beep();  // no room left
        continue;
      }
      if (insert) {
        value.pop_back();
        value.insert(cursor, 1, static_cast<char>(k));
      } else {
        value[cursor] = static_cast<char>(k);
      }
      ++cursor;
      continue;
    }
    untouched = false;
    switch (k) {
      case key::Left:
        if (cursor > 0) --cursor;
        break;
      case key::Right:
        if (cursor < width) ++cursor;
        break;
      case key::Home: cursor = 0; break;
      case key::End: cursor = clip(value).size(); break;
      case key::Backspace:
        if (cursor > 0) {
          value.erase(--cursor, 1);
          value.push_back(' ');
        }
        break;
      case key::Del:
        if (cursor < width) {
          value.erase(cursor, 1);
          value.push_back(' ');
        }
        break;
      case key::Ins: insert = !insert; break;
      default:
        if (key::isPrintable(k)) screen.beep();  // a character the field does not take
        break;
    }
  }
}

EditResult editChoice(Runtime& rt, const std::vector<std::string>& items, int& chosen, std::span<const KeyCode> alerted,
                      const std::function<void(int chosen)>& show) {
  const int count = static_cast<int>(items.size());
  chosen = std::clamp(chosen, 0, count - 1);
  for (;;) {
    show(chosen);
    rt.screen().showCursor(true);
    const KeyCode k = rt.getKey();
    if (k == key::Right || k == ' ') {
      chosen = (chosen + 1) % count;
      continue;
    }
    if (k == key::Left) {
      chosen = (chosen + count - 1) % count;
      continue;
    }
    if (auto end = endingKey(k, alerted)) return *end;
    if (key::isPrintable(k)) {
      for (int step = 1; step <= count; ++step) {
        const int i = (chosen + step) % count;
        const std::string& item = items[static_cast<size_t>(i)];
        if (!item.empty() && cp437::upper(static_cast<uint8_t>(item[0])) == cp437::upper(static_cast<uint8_t>(k))) {
          chosen = i;
          break;
        }
      }
    }
  }
}

EditResult waitAtStop(Runtime& rt, Window& window, int row, int col, std::span<const KeyCode> alerted) {
  for (;;) {
    window.setCursor(row, col);
    rt.screen().showCursor(true);
    const KeyCode k = rt.getKey();
    if (alertedKey(alerted, k)) return {EditEnd::Alerted, k};
    switch (k) {
      case key::Enter: return {EditEnd::Next, k};
      case key::Esc:
      case key::Up:
      case key::ShiftTab: return {EditEnd::Previous, k};
      case key::CtrlEnter: return {EditEnd::AcceptAll, k};
      case key::CtrlEsc: return {EditEnd::Cancel, k};
      default: rt.screen().beep(); break;
    }
  }
}

}  // namespace korv
