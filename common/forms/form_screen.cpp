#include "common/forms/form_screen.h"

#include "common/forms/confirm_window.h"
#include "common/forms/file_faults.h"

#include <algorithm>
#include <cassert>

#include "common/forms/block_editor.h"
#include "common/records/key_form.h"
#include "common/records/transaction.h"
#include "common/values/text.h"
#include "common/values/utf8.h"

namespace korv {
namespace {

constexpr int kMessageWidth = 30;

// The item a choice variable holds: the one whose first letters it keeps; -1 for none.
int choiceIndex(const FormField& field, std::string_view value) {
  const std::string held = keyForm(value);
  for (size_t i = 0; i < field.choices.size(); ++i) {
    if (!held.empty() && keyForm(fit(field.choices[i], field.width)) == held) return static_cast<int>(i);
  }
  return -1;
}

// A number shown and typed through a picture.
FieldBinding bindThroughPicture(std::function<double()> get, std::function<void(double)> set, Picture picture) {
  return {[get, picture] { return picture.format(get()); },
          [set, picture](std::string_view text) {
            // A number too wide for its picture is refused, not cut: 1234.5 is no rate of ###.##.
            const auto value = picture.parse(text);
            if (!value || picture.format(*value).find_first_not_of('#') == std::string::npos) return false;
            set(*value);
            return true;
          }};
}

}  // namespace

FieldBinding bindRecordField(RecordBuffer& record, int field, Picture picture) {
  if (record.field(field).isText()) return bindRecordField(record, field);
  return bindThroughPicture([&record, field] { return record.number(field); },
                            [&record, field](double value) { record.setNumber(field, value); }, picture);
}

FieldBinding bindNumber(double& variable, Picture picture) {
  return bindThroughPicture([&variable] { return variable; }, [&variable](double value) { variable = value; }, picture);
}

FieldBinding bindInteger(int32_t& variable, Picture picture) {
  return bindThroughPicture([&variable] { return static_cast<double>(variable); },
                            [&variable](double value) { variable = static_cast<int32_t>(value); }, picture);
}

FieldBinding bindMemo(RecordBuffer& record) {
  return {[&record] { return std::string(record.memo()); },
          [&record](std::string_view text) {
            record.setMemo(text);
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

int FormLayout::indexOf(int id) const {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].id == id && id != kUnnamed) return static_cast<int>(i);
  }
  return -1;
}

FormField& FormLayout::field(int id) {
  const int index = indexOf(id);
  assert(index >= 0 && "no field of that name");
  return fields[static_cast<size_t>(index)];
}

const FormField& FormLayout::field(int id) const {
  const int index = indexOf(id);
  assert(index >= 0 && "no field of that name");
  return fields[static_cast<size_t>(index)];
}

FormScreen::FormScreen(Runtime& rt, SharedGlobals& GLO, Request request, const FormLayout& layout, FormBehaviour behaviour)
    : rt_(rt), GLO_(GLO), request_(request), layout_(layout), behaviour_(std::move(behaviour)) {
  assert(!layout_.fields.empty() && "a form has fields");
  assert((behaviour_.file != nullptr || (!behaviour_.uniqueKey && !behaviour_.writeAfterField)) &&
         "a form that writes or tests keys has a file");
  for (size_t i = 0; i < layout_.fields.size(); ++i) {
    assert((layout_.fields[i].id == kUnnamed || layout_.indexOf(layout_.fields[i].id) == static_cast<int>(i)) && "field ids are unique");
  }
  assert(!behaviour_.writeAfterField || layout_.indexOf(*behaviour_.writeAfterField) >= 0);
  assert(!behaviour_.keyField || layout_.indexOf(*behaviour_.keyField) >= 0);
  for (const FormKey& own : behaviour_.keys) behaviour_.alerted.insert(behaviour_.alerted.end(), own.keys.begin(), own.keys.end());
}

int FormScreen::place(int id) const {
  const int index = layout_.indexOf(id);
  assert(index >= 0 && "no field of that name");
  return std::max(index, 0);
}

int FormScreen::currentField() const { return layout_.fields[static_cast<size_t>(current_)].id; }
void FormScreen::moveTo(int id) { current_ = place(id); }
void FormScreen::stayOpenAt(int id) { stayOpenAt_ = place(id); }

int FormScreen::keyFieldIndex() {
  if (behaviour_.keyField) return place(*behaviour_.keyField);
  return std::max(nextReachable(0, 1), 0);
}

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
  if (layout_.messageRow > 0 && !passing_) {  // the message line rests while Ctrl+Enter's pass runs
    w.show(layout_.messageRow, layout_.messageCol, center(GLO_.MESSAGE.clip(), kMessageWidth), layout_.messageAttr);
  }
  for (const FormField& f : layout_.fields) {
    if (f.kind == FieldKind::Stop || !f.binding.text) continue;
    if (f.kind == FieldKind::Choice) {
      drawChoice(f, choiceIndex(f, f.binding.text()), false);
      continue;
    }
    if (f.kind == FieldKind::Block) {
      const TextBlock block(f.binding.text(), f.rows, f.width);
      for (int r = 0; r < f.rows; ++r) w.show(f.row + r, f.col, block.line(r), fieldAttr(f));
      continue;
    }
    w.show(f.row, f.col, fit(f.binding.text(), f.width), fieldAttr(f));
  }
}

void FormScreen::drawChoice(const FormField& f, int chosen, bool editing) {
  Window& w = *window_;
  if (f.choicePlaces.empty()) {
    const std::string text = chosen >= 0 ? f.choices[static_cast<size_t>(chosen)] : std::string();
    w.show(f.row, f.col, fit(text, f.width), editing ? editAttr() : fieldAttr(f));
    return;
  }
  // The items stand in the field colours; the chosen one stands out from the others,
  // reversed (or in the editing colours while it is edited).
  const Attr items = fieldAttr(f);
  const Attr marked = colours(backgroundOf(items), foregroundOf(items) & 7);
  for (size_t i = 0; i < f.choices.size(); ++i) {
    const auto [row, col] = f.choicePlaces[i];
    const bool isChosen = static_cast<int>(i) == chosen;
    w.show(row, col, f.choices[i], isChosen ? (editing ? editAttr() : marked) : items);
  }
}

EditResult FormScreen::edit(int index) {
  const FormField& f = layout_.fields[static_cast<size_t>(index)];
  if (f.kind == FieldKind::Stop) {
    if (!f.prompt.empty()) window_->show(f.row, f.col, f.prompt, fieldAttr(f));
    const EditResult result = waitAtStop(rt_, *window_, f.row, f.col, behaviour_.alerted);
    if (!f.prompt.empty()) window_->show(f.row, f.col, std::string(utf8::length(f.prompt), ' '), layout_.window.inside);
    return result;
  }
  if (f.kind == FieldKind::Block) {
    std::string text = f.binding.text();
    const EditResult result = editBlock(rt_, *window_, {f.row, f.col, f.rows, f.width, editAttr()}, text, behaviour_.alerted);
    if (result.end != EditEnd::Cancel) f.binding.store(text);
    return result;
  }
  const EntryField entry{f.row, f.col, f.width, editAttr(), f.allowed, f.digitsOnly, f.capacity, f.mask, f.whenFull};
  if (f.kind == FieldKind::Choice) {
    // A value that is none of the items (a computed code) stays unless the user picks one.
    const int held = choiceIndex(f, f.binding.text());
    int chosen = std::max(held, 0);
    bool moved = false;
    const EditResult result = editChoice(rt_, f.choices, chosen, behaviour_.alerted, [&](int shown) {
      moved |= shown != std::max(held, 0);
      drawChoice(f, shown, true);
      const auto [row, col] = f.choicePlaces.empty() ? std::pair{f.row, f.col} : f.choicePlaces[static_cast<size_t>(shown)];
      window_->setCursor(row, col);
    });
    // A blank value takes the item shown when the field is passed; a computed code that is
    // none of the items stays unless the user picks one.
    const bool blank = clip(f.binding.text()).empty();
    if (result.end != EditEnd::Cancel && (held >= 0 || moved || blank)) {
      f.binding.store(fit(f.choices[static_cast<size_t>(chosen)], f.width));
    }
    return result;
  }
  std::string text = f.binding.text();
  for (;;) {
    const EditResult result = editEntry(rt_, *window_, entry, text, behaviour_.alerted);
    if (result.end == EditEnd::Cancel) return result;
    if (f.binding.store(text)) {
      if (f.binding.keptAs) {
        if (const std::string kept = f.binding.keptAs(text); !kept.empty()) rt_.flash(kept);
      }
      return result;
    }
    if (result.end == EditEnd::Previous) return result;  // going back drops what could not be taken
    rt_.screen().beep();                                 // not a valid value: stay on the field
    if (!f.refused.empty() && layout_.messageRow > 0) {
      GLO_.MESSAGE = f.refused;
      window_->show(layout_.messageRow, layout_.messageCol, center(GLO_.MESSAGE.clip(), kMessageWidth), layout_.messageAttr);
    }
  }
}

Check FormScreen::checkField(int index) {
  const FormField& f = layout_.fields[static_cast<size_t>(index)];
  if (behaviour_.uniqueKey && index == keyFieldIndex() && behaviour_.file->duplicate(*behaviour_.uniqueKey)) {
    GLO_.MESSAGE = "CREATES DUPLICATE ENTRY";
    rt_.screen().beep();
    return Check::Stay;
  }
  return f.check ? f.check(*this) : Check::Ok;
}

// Leaving a field forward: its check, the write when the form writes there, then the next
// field or the end of the form. False when the cursor stays where it is.
bool FormScreen::advanceFrom(int index) {
  if (checkField(index) == Check::Stay) return false;
  if (cancelled_) return false;
  if (behaviour_.writeAfterField && place(*behaviour_.writeAfterField) == index &&
      (request_ == Request::Add || request_ == Request::Change)) {
    const Request request = request_;
    if (!write()) return false;
    // What the message line said would happen has happened.
    GLO_.MESSAGE = request == Request::Add ? "Record ADDED" : "Record CHANGED";
    if (request == Request::Add) request_ = Request::None;  // a rewrite keeps its request
  }
  if (cancelled_) return false;
  const int after = nextReachable(index + 1, 1);
  if (after >= 0) {
    current_ = after;
    return true;
  }
  return finishFields();
}

// After the last field: the write (unless the form wrote earlier), then the form closes
// unless a hook keeps it open.
bool FormScreen::finishFields() {
  if (!behaviour_.writeAfterField && !write()) return false;
  if (stayOpenAt_) {
    current_ = *stayOpenAt_;
    stayOpenAt_.reset();
    return false;
  }
  request_ = Request::None;
  closed_ = true;
  return true;
}

// Ctrl+Enter: every field checked again in screen order, as if Enter were pressed on each,
// through to the end of the form; it stops where a field keeps the cursor.
bool FormScreen::passOverAllFields() {
  passing_ = true;
  struct EndPass {
    bool& passing;
    ~EndPass() { passing = false; }
  } endPass{passing_};
  for (int i = nextReachable(0, 1); i >= 0 && !closed_;) {
    const int at = current_ = i;
    draw();  // what the fields passed so far have filled in is on the screen (the season ...)
    if (!advanceFrom(at)) return false;
    if (closed_) return true;
    i = current_;
  }
  return closed_;
}

// Adds, rewrites or deletes by the request, with the changes that belong to it, in one
// transaction. A duplicate key puts the record layer's text on the message line and the
// cursor on the key field; any other failure stops the program (nothing is written).
bool FormScreen::write() {
  const Request request = request_;
  if (request != Request::Add && request != Request::Change && request != Request::Delete) return true;  // nothing asked
  if (behaviour_.file == nullptr) return true;  // a window of variables writes no record
  RecordFile& file = *behaviour_.file;
  std::vector<RecordFile*> files{&file};
  files.insert(files.end(), behaviour_.writesWith.begin(), behaviour_.writesWith.end());
  Result result;
  {
    Transaction transaction(files);
    result = transaction.status();
    if (result) result = request == Request::Add ? file.add() : request == Request::Change ? file.put() : file.erase();
    if (result && behaviour_.alsoWrite) result = behaviour_.alsoWrite(*this);
    if (result) result = transaction.commit();
  }
  if (result) {
    if (behaviour_.afterWrite) behaviour_.afterWrite(*this);
    return true;
  }
  // Nothing was written, and the record in hand is as it was: the user may try again.
  if (result.code() == ErrorCode::DuplicateKey) {
    GLO_.MESSAGE = result.text();
    rt_.screen().beep();
    current_ = keyFieldIndex();
    if (behaviour_.onDuplicate) behaviour_.onDuplicate(*this);
  } else {
    rt_.stop(faultText(result));
    current_ = std::max(nextReachable(0, 1), 0);
  }
  return false;
}

void FormScreen::confirmAt(int id) {
  const FormField& f = layout_.field(id);
  for (;;) {
    draw();
    if (!f.prompt.empty()) window_->show(f.row, f.col, f.prompt, fieldAttr(f));
    const EditResult r = waitAtStop(rt_, *window_, f.row, f.col, {});
    if (r.end == EditEnd::Next || r.end == EditEnd::AcceptAll) return;
    rt_.screen().beep();
  }
}

// Delete mode: the record is shown and the cursor waits at the confirmation stop.
void FormScreen::confirmDelete() {
  const FormField& last = layout_.fields.back();
  const int row = layout_.deleteRow > 0 ? layout_.deleteRow : last.row;
  const int col = layout_.deleteRow > 0 ? layout_.deleteCol : last.col + last.width;
  if (behaviour_.inUse) {
    draw();
    const std::string use = behaviour_.inUse();
    const auto& byName = behaviour_.deleteByName;
    if (!use.empty() && byName && !confirmedByName(rt_, use + ". " + byName->insteadOfDeleting, byName->name(), layout_.helpTopic)) {
      cancel();
      return;
    }
    if (!use.empty() && !byName) rt_.notify(use);
  }
  while (!closed_ && !cancelled_) {
    draw();
    const EditResult r = waitAtStop(rt_, *window_, row, col, {});
    if (r.end == EditEnd::Previous || r.end == EditEnd::Cancel) {
      cancel();
    } else if ((r.end == EditEnd::Next || r.end == EditEnd::AcceptAll) && write()) {
      request_ = Request::None;
      closed_ = true;
    }
  }
}

void FormScreen::editFields() {
  current_ = std::max(nextReachable(0, 1), 0);
  while (!closed_ && !cancelled_) {
    draw();
    const EditResult r = edit(current_);
    if (behaviour_.file != nullptr) SETMEMMSG(GLO_, request_);  // a form that writes no record has no such message
    switch (r.end) {
      case EditEnd::Cancel: cancel(); break;
      case EditEnd::Previous: {
        if (layout_.fields[static_cast<size_t>(current_)].kind == FieldKind::Stop) {
          rt_.screen().beep();  // a stop takes only Enter
          break;
        }
        const int before = nextReachable(current_ - 1, -1);
        if (before < 0) {
          cancel();  // Esc on the first field
        } else {
          current_ = before;
        }
        break;
      }
      case EditEnd::Alerted: {
        const auto own = std::find_if(behaviour_.keys.begin(), behaviour_.keys.end(),
                                      [&r](const FormKey& k) { return std::find(k.keys.begin(), k.keys.end(), r.key) != k.keys.end(); });
        if (own != behaviour_.keys.end()) {
          own->act(*this);
        } else if (behaviour_.onKey) {
          behaviour_.onKey(*this, r.key);
        }
        break;
      }
      case EditEnd::Next: advanceFrom(current_); break;
      case EditEnd::AcceptAll: passOverAllFields(); break;
    }
  }
}

Answer FormScreen::run() {
  const bool cursor = rt_.screen().cursorVisible();
  const FixedString<30> message = GLO_.MESSAGE;
  HelpTopic help(rt_, layout_.helpTopic);
  window_.emplace(rt_.screen(), layout_.window);
  drawTexts(*window_, layout_.texts);
  for (int row : layout_.rules) drawRule(*window_, row, layout_.ruleAttr);
  if (behaviour_.onOpen) behaviour_.onOpen(*this);
  if (behaviour_.file != nullptr) SETMEMMSG(GLO_, request_);
  if (!cancelled_) {
    if (request_ == Request::Delete) {
      confirmDelete();
    } else {
      editFields();
    }
  }
  rt_.screen().showCursor(cursor);
  GLO_.MESSAGE = message;
  return request_ == Request::None ? Answer::Done : Answer::Left;
}

}  // namespace korv
