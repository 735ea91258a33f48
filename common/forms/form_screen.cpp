#include "common/forms/form_screen.h"

#include <algorithm>

#include "common/records/transaction.h"
#include "common/runtime/cp437.h"
#include "common/runtime/text.h"

namespace korv {
namespace {

constexpr int kMessageWidth = 30;

// The item a choice variable holds: the one whose first letters it keeps.
int choiceIndex(const FormField& field, std::string_view value) {
  const std::string held = cp437::upper(clip(value));
  for (size_t i = 0; i < field.choices.size(); ++i) {
    if (!held.empty() && cp437::upper(clip(fit(field.choices[i], field.width))) == held) return static_cast<int>(i);
  }
  return 0;
}

}  // namespace

FieldBinding bindRecordField(RecordBuffer& record, int field, Picture picture) {
  if (record.field(field).isText()) return bindRecordField(record, field);
  return {[&record, field, picture] { return picture.format(record.number(field)); },
          [&record, field, picture](std::string_view text) {
            const auto value = picture.parse(text);
            if (!value) return false;
            record.setNumber(field, *value);
            return true;
          }};
}

FieldBinding bindRecordField(RecordBuffer& record, int field) {
  return {[&record, field] { return std::string(record.text(field)); },
          [&record, field](std::string_view text) {
            record.setText(field, text);
            return true;
          }};
}

FormScreen::FormScreen(Runtime& rt, SharedGlobals& GLO, const FormLayout& layout, FormBehaviour behaviour)
    : rt_(rt), GLO_(GLO), layout_(layout), behaviour_(std::move(behaviour)) {}

Attr FormScreen::fieldAttr(const FormField& field) const {
  if (field.attr) return *field.attr;
  return layout_.fieldAttr.value_or(layout_.window.inside);
}

Attr FormScreen::editAttr() const {
  if (layout_.editAttr) return *layout_.editAttr;
  return backgroundOf(layout_.window.inside) == 7 ? colours(15, 1) : colours(0, 7);
}

bool FormScreen::reachable(int field) {
  const FormField& f = layout_.fields[static_cast<size_t>(field)];
  if (f.kind == FieldKind::Display) return false;
  return !f.reachable || f.reachable(*this);
}

// The next reachable field from `from` in direction `step`; -1 when there is none.
int FormScreen::nextReachable(int from, int step) {
  for (int i = from; i >= 0 && i < static_cast<int>(layout_.fields.size()); i += step) {
    if (reachable(i)) return i;
  }
  return -1;
}

void FormScreen::draw() {
  Window& w = *window_;
  if (behaviour_.beforeEachField) behaviour_.beforeEachField(*this);
  w.show(layout_.messageRow, layout_.messageCol, center(GLO_.MESSAGE.clip(), kMessageWidth), layout_.messageAttr);
  for (const FormField& f : layout_.fields) {
    if (f.kind == FieldKind::Stop || !f.binding.text) continue;
    std::string text = f.binding.text();
    if (f.kind == FieldKind::Choice) {
      const bool blank = clip(text).empty();
      text = blank ? std::string() : f.choices[static_cast<size_t>(choiceIndex(f, text))];
    }
    w.show(f.row, f.col, fit(text, f.width), fieldAttr(f));
  }
}

EditResult FormScreen::edit(int index) {
  const FormField& f = layout_.fields[static_cast<size_t>(index)];
  if (f.kind == FieldKind::Stop) return waitAtStop(rt_, *window_, f.row, f.col, behaviour_.alerted);
  const EntryField entry{f.row, f.col, f.width, editAttr(), f.allowed, f.digitsOnly};
  if (f.kind == FieldKind::Choice) {
    int chosen = choiceIndex(f, f.binding.text());
    const EditResult result = editChoice(rt_, *window_, entry, f.choices, chosen, behaviour_.alerted);
    if (result.end != EditEnd::Cancel) f.binding.store(fit(f.choices[static_cast<size_t>(chosen)], f.width));
    return result;
  }
  std::string text = f.binding.text();
  for (;;) {
    const EditResult result = editEntry(rt_, *window_, entry, text, behaviour_.alerted);
    if (result.end == EditEnd::Cancel || f.binding.store(text)) return result;
    if (result.end == EditEnd::Previous) return result;  // going back drops what could not be taken
    rt_.screen().beep();  // not a valid value: stay on the field
  }
}

Check FormScreen::checkField(int index) {
  const FormField& f = layout_.fields[static_cast<size_t>(index)];
  if (behaviour_.uniqueKey && index == behaviour_.keyField && behaviour_.file->duplicate(*behaviour_.uniqueKey)) {
    GLO_.MESSAGE = "CREATES DUPLICATE ENTRY";
    rt_.screen().beep();
    return Check::Stay;
  }
  return f.check ? f.check(*this) : Check::Ok;
}

// Ctrl+Enter: every field checked again in screen order; false (and the cursor on the
// field) when one of them keeps it.
bool FormScreen::passOverAllFields() {
  for (int i = nextReachable(0, 1); i >= 0; i = nextReachable(i + 1, 1)) {
    if (checkField(i) == Check::Stay) {
      current_ = i;
      return false;
    }
  }
  return true;
}

// Adds, rewrites or deletes by GLO:ACTION, with the changes that belong to it, in one
// transaction. A duplicate key puts the record layer's text on the message line and the
// cursor on the key field; any other failure stops the program (nothing is written).
bool FormScreen::write() {
  RecordFile& file = *behaviour_.file;
  std::vector<RecordFile*> files{&file};
  files.insert(files.end(), behaviour_.writesWith.begin(), behaviour_.writesWith.end());
  FileError error;
  {
    Transaction transaction(files);
    error = transaction.status();
    if (!error) {
      error = GLO_.ACTION == action::kAdd      ? file.add()
              : GLO_.ACTION == action::kChange ? file.put()
                                               : file.erase();
    }
    if (!error && behaviour_.alsoWrite) error = behaviour_.alsoWrite(*this);
    if (!error) error = transaction.commit();
  }
  if (!error) return true;
  if (error.code() == ErrorCode::DuplicateKey) {
    GLO_.MESSAGE = error.text();
    rt_.screen().beep();
    current_ = behaviour_.keyField;
  } else {
    rt_.stop(error.text());
    current_ = std::max(nextReachable(0, 1), 0);
  }
  return false;
}

void FormScreen::confirmAt(int field) {
  const FormField& f = layout_.fields[static_cast<size_t>(field)];
  for (;;) {
    draw();
    if (!f.prompt.empty()) window_->show(f.row, f.col, f.prompt, fieldAttr(f));
    const EditResult r = waitAtStop(rt_, *window_, f.row, f.col, {});
    if (r.end == EditEnd::Next || r.end == EditEnd::AcceptAll) return;
    rt_.screen().beep();
  }
}

void FormScreen::run() {
  const bool cursor = rt_.screen().cursorVisible();
  HelpTopic help(rt_, layout_.helpTopic);
  window_.emplace(rt_.screen(), layout_.window);
  drawTexts(*window_, layout_.texts);
  for (int row : layout_.rules) drawRule(*window_, row, layout_.ruleAttr);
  if (behaviour_.onOpen) behaviour_.onOpen(*this);
  SETMEMMSG(GLO_);
  const auto finish = [&] { rt_.screen().showCursor(cursor); };

  if (GLO_.ACTION == action::kDelete) {
    const FormField& last = layout_.fields.back();
    const int row = layout_.deleteRow > 0 ? layout_.deleteRow : last.row;
    const int col = layout_.deleteRow > 0 ? layout_.deleteCol : last.col + last.width;
    for (;;) {
      draw();
      const EditResult r = waitAtStop(rt_, *window_, row, col, {});
      if (r.end == EditEnd::Previous || r.end == EditEnd::Cancel) return finish();
      if (r.end != EditEnd::Next && r.end != EditEnd::AcceptAll) continue;
      if (write()) break;
    }
  } else {
    current_ = std::max(nextReachable(0, 1), 0);
    for (;;) {
      draw();
      const EditResult r = edit(current_);
      SETMEMMSG(GLO_);
      bool toWrite = false;
      switch (r.end) {
        case EditEnd::Cancel: return finish();
        case EditEnd::Previous: {
          const int before = nextReachable(current_ - 1, -1);
          if (before < 0) return finish();  // Esc on the first field
          current_ = before;
          break;
        }
        case EditEnd::Alerted:
          if (behaviour_.onKey) behaviour_.onKey(*this, r.key);
          break;
        case EditEnd::Next: {
          if (checkField(current_) == Check::Stay) break;
          const int after = nextReachable(current_ + 1, 1);
          if (after >= 0) {
            current_ = after;
          } else {
            toWrite = true;
          }
          break;
        }
        case EditEnd::AcceptAll: toWrite = passOverAllFields(); break;
      }
      if (toWrite && write()) break;
    }
  }
  if (behaviour_.afterWrite) behaviour_.afterWrite(*this);
  GLO_.ACTION = action::kNone;
  finish();
}

}  // namespace korv
