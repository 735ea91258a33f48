/*
 * Runs the key loops behind entry fields, choices and stops. Each loop draws, reads one key, and
 * either changes its state or returns an EditResult with the way editing ended and the key that
 * did it; where to go next is left to the caller. The entry loops work on a copy of the text and
 * write it back on every ending key, Ctrl+Esc included, so a caller that cancels must ignore the
 * text it gets.
 */
#include "common/forms/field_editor.h"

#include <algorithm>
#include <cctype>

#include "common/values/text.h"
#include "common/values/utf8.h"

namespace korv {
namespace {

bool alertedKey(std::span<const KeyCode> alerted, KeyCode k) { return std::find(alerted.begin(), alerted.end(), k) != alerted.end(); }

// Keys that end editing any kind of field.
std::optional<EditResult> endingKey(KeyCode k, std::span<const KeyCode> alerted) {
  // Tested first, so a form that alerts Tab, for example, gets Alerted for it and not Next.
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
  // Without digitsOnly, the allowed characters are not looked at.
  if (!field.digitsOnly) return true;
  // The range test must come first: isdigit is defined only for unsigned char values and EOF, and
  // the cast to char would cut a larger code.
  return k < 0x80 && (std::isdigit(k) || field.allowed.find(static_cast<char>(k)) != std::string_view::npos);
}

}  // namespace

namespace {

// Digits typed into the '#' places of a pattern, left to right; the other characters of the
// pattern stand where they are and the cursor passes over them.
EditResult editPattern(Runtime& rt, Window& window, const EntryField& field, std::string& text, std::span<const KeyCode> alerted) {
  Screen& screen = rt.screen();
  const std::string_view mask = field.mask;
  // For ###-### the places are 0, 1, 2, 4, 5 and 6; digit i is drawn at places[i].
  std::vector<size_t> places;
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == '#') places.push_back(i);
  }
  std::string digits;
  // Digits close up over gaps: "12 -4" under ###-### is read as 124 and shown as "124-" with
  // blanks after it.
  for (size_t place : places) {
    if (place < text.size() && std::isdigit(static_cast<unsigned char>(text[place]))) digits += text[place];
  }
  auto shown = [&] {
    std::string out(mask);
    for (size_t i = 0; i < places.size(); ++i) out[places[i]] = i < digits.size() ? digits[i] : ' ';
    return out;
  };
  size_t cursor = digits.size();
  bool untouched = true;
  for (;;) {
    window.show(field.row, field.col, fit(shown(), field.width), field.attr);
    // When every place is filled there is no next one to stand on, so the cursor rests on the
    // pattern's last character.
    const size_t column = cursor < places.size() ? places[cursor] : mask.size() - 1;
    window.setCursor(field.row, field.col + static_cast<int>(column));
    screen.showCursor(true);
    const KeyCode k = rt.getKey();
    if (auto end = endingKey(k, alerted)) {
      // Without a digit the text is empty, not the bare pattern with its fixed characters.
      text = digits.empty() ? std::string() : shown();
      return *end;
    }
    if (key::isPrintable(k)) {
      if (!std::isdigit(k) || k > 127) {
        screen.beep();  // only digits go into a pattern
        continue;
      }
      // This comes before the test for a full pattern, so the first digit typed over a complete
      // number starts a new one instead of beeping.
      if (untouched) {
        digits.clear();
        cursor = 0;
      }
      untouched = false;
      if (digits.size() >= places.size()) {
        screen.beep();  // the pattern is full
        continue;
      }
      // Later digits move on across the fixed characters: 3 typed at the start of 12 in ##-##
      // shows 31-2.
      digits.insert(cursor++, 1, static_cast<char>(k));
      continue;
    }
    untouched = false;
    switch (k) {
      case key::Left:
        if (cursor > 0) --cursor;
        break;
      case key::Right:
        if (cursor < digits.size()) ++cursor;
        break;
      case key::Home: cursor = 0; break;
      case key::End: cursor = digits.size(); break;
      case key::Backspace:
        if (cursor > 0) digits.erase(--cursor, 1);
        break;
      case key::Del:
        if (cursor < digits.size()) digits.erase(cursor, 1);
        break;
      default: break;
    }
  }
}

}  // namespace

EditResult editEntry(Runtime& rt, Window& window, const EntryField& field, std::string& text, std::span<const KeyCode> alerted) {
  if (!field.mask.empty()) return editPattern(rt, window, field, text, alerted);
  Screen& screen = rt.screen();
  const size_t width = static_cast<size_t>(field.width);
  const size_t capacity = static_cast<size_t>(std::max(field.capacity, field.width));
  // Every edit must keep this length: an insert first drops the last character, an erase adds a
  // blank at the end. The indexing below relies on it.
  std::u32string value = utf8::toU32(fit(text, static_cast<int>(capacity)));  // always the capacity, blank-padded
  // Typed blanks at the end cannot be told from the padding, so the text handed back never ends in
  // one.
  const auto textEnd = [&value] {
    const size_t last = value.find_last_not_of(U' ');
    return last == std::u32string::npos ? 0 : last + 1;
  };
  size_t cursor = textEnd();  // 0 .. capacity
  size_t offset = 0;          // the first character shown
  bool insert = true;
  bool untouched = true;  // the first character typed replaces the whole text
  for (;;) {
    // After a full text the cursor stands at capacity, one past the last character; the limit
    // keeps value[shownCursor] inside the text.
    const size_t shownCursor = std::min(cursor, capacity - 1);
    if (shownCursor < offset) offset = shownCursor;
    // A text that fills the field exactly shows whole with the cursor after it (drawn on its
    // last cell); the field scrolls only once there is more to show.
    const bool justAfterAFullField = shownCursor == width && offset == 0 && value[shownCursor] == U' ';
    // Scrolls just far enough to bring the cursor into the last cell: width 10 and cursor 14 give
    // offset 5, showing characters 5 to 14.
    if (shownCursor >= offset + width && !justAfterAFullField) offset = shownCursor - width + 1;
    window.show(field.row, field.col, utf8::fromU32(std::u32string_view(value).substr(offset, width)), field.attr);
    window.setCursor(field.row, field.col + static_cast<int>(std::min(shownCursor - offset, width - 1)));
    screen.showCursor(true);
    const KeyCode k = rt.getKey();
    if (auto end = endingKey(k, alerted)) {
      text = utf8::fromU32(std::u32string_view(value).substr(0, textEnd()));
      return *end;
    }
    if (takes(field, k)) {
      const auto typed = static_cast<char32_t>(k);
      // Handled before the untouched test, so an accent typed first changes the last letter of the
      // text instead of replacing the whole. The cursor stays, as no cell is added.
      if (utf8::cells(typed) == 0) {  // an accent, on the character before the cursor
        const std::optional<char32_t> combined = cursor > 0 ? utf8::combined(value[cursor - 1], typed) : std::nullopt;
        if (combined) {
          value[cursor - 1] = *combined;
        } else {
          refuseAccent(rt, typed);
        }
        untouched = false;
        continue;
      }
      if (untouched) {
        value.assign(capacity, U' ');
        cursor = 0;
        offset = 0;
        untouched = false;
      }
      // An insert pushes the last character off, so that must be a blank. With capacity 5, "abcde"
      // refuses an insert anywhere but can still be overwritten at cursors 0 to 4.
      if (cursor >= capacity || (insert && value.back() != U' ')) {
        screen.beep();  // no room left
        if (!field.whenFull.empty()) rt.flash(field.whenFull);
        continue;
      }
      if (insert) {
        value.pop_back();
        value.insert(cursor, 1, typed);
      } else {
        value[cursor] = typed;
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
        if (cursor < capacity) ++cursor;
        break;
      case key::Home: cursor = 0; break;
      case key::End: cursor = textEnd(); break;
      case key::Backspace:
        if (cursor > 0) {
          value.erase(--cursor, 1);
          value.push_back(U' ');
        }
        break;
      case key::Del:
        // At capacity nothing stands under the cursor: the erase would remove nothing and the
        // added blank would make the value too long.
        if (cursor < capacity) {
          value.erase(cursor, 1);
          value.push_back(U' ');
        }
        break;
      case key::Ins: insert = !insert; break;
      default:
        if (key::isPrintable(k)) screen.beep();  // a character the field does not take
        break;
    }
  }
}

void refuseAccent(Runtime& rt, char32_t accent) {
  rt.screen().beep();
  rt.flash(utf8::describe(accent) + " HAS NO LETTER BEFORE IT TO GO ON");
}

EditResult editChoice(Runtime& rt, const std::vector<std::string>& items, int& chosen, std::span<const KeyCode> alerted,
                      const std::function<void(int chosen)>& show) {
  const int count = static_cast<int>(items.size());
  // An index of -1 starts at the first item. There must be at least one item, for this range and
  // for the remainders taken below.
  chosen = std::clamp(chosen, 0, count - 1);
  for (;;) {
    show(chosen);
    rt.screen().showCursor(true);
    const KeyCode k = rt.getKey();
    // The moving keys are tested before endingKey, so a form that alerts one of them does not get
    // it from a choice.
    if (k == key::Right || k == ' ') {
      chosen = (chosen + 1) % count;
      continue;
    }
    if (k == key::Left) {
      // Adding count keeps the remainder from going negative: from item 0 of 4, 3 % 4 wraps to the
      // last item.
      chosen = (chosen + count - 1) % count;
      continue;
    }
    if (auto end = endingKey(k, alerted)) return *end;
    if (key::isPrintable(k)) {
      // Starts after the chosen item and comes round to it last (from item 2 of 4: 3, 0, 1, 2), so
      // repeating a letter walks through the items that share it.
      for (int step = 1; step <= count; ++step) {
        const int i = (chosen + step) % count;
        const std::string& item = items[static_cast<size_t>(i)];
        if (utf8::startsWithLetter(item, static_cast<char32_t>(k))) {
          chosen = i;
          break;
        }
      }
    }
  }
}

// Stricter than endingKey: Tab and Down beep here unless alerted, so they do not pass a stop.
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
