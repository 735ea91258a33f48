#include "common/forms/list_screen.h"

#include "common/records/measures.h"

#include <algorithm>

#include "common/forms/field_editor.h"
#include "common/forms/file_faults.h"
#include "common/values/text.h"
#include "common/values/utf8.h"

namespace korv {

ListColumn measureColumn(int field, Picture picture, int col, const MeasureText& measures) {
  if (!measures.metric()) return {.field = field, .picture = picture, .col = col};
  return {.col = col, .text = [field, picture, &measures](RecordFile& file) {
            const RecordBuffer& record = file.record();
            return measures.figure(quantityOf(record.layout(), field), record.number(field), picture.width(), picture.decimals());
          }};
}
namespace {

constexpr int kLocatorWaitHundredths = 50;

}  // namespace

ListScreen::ListScreen(Runtime& rt, RecordFile& file, KeyRef key, Request request, const ListLayout& layout, ListBehaviour behaviour)
    : rt_(rt), file_(file), key_(key), layout_(layout), behaviour_(std::move(behaviour)), request_(request) {}

bool ListScreen::inScope() const {
  return behaviour_.scopeParts == 0 || RecordFile::samePrefix(scope_, file_.bookmark(key_), behaviour_.scopeParts);
}

// The next (or previous) record of the list into a row; false at the end of the file or
// of the records the list is limited to.
bool ListScreen::read(bool forward, Row& row) {
  for (;;) {
    if (fault_.fault()) return false;
    const Result result = forward ? file_.next(behaviour_.sieve) : file_.previous(behaviour_.sieve);
    if (!result) {
      if (result.fault()) fault_ = result;
      return false;
    }
    if (!inScope()) return false;
    if (!behaviour_.accepts || behaviour_.accepts(file_)) break;
  }
  row.mark = file_.bookmark(key_);
  row.cells.clear();
  for (const ListColumn& column : layout_.columns) {
    if (column.text) {
      row.cells.push_back(column.text(file_));
      continue;
    }
    const FieldDesc& f = file_.record().field(column.field);
    row.cells.push_back(f.isText() ? column.picture.format(file_.record().text(column.field))
                                   : column.picture.format(file_.record().number(column.field)));
  }
  return true;
}

int ListScreen::readInto(std::vector<Row>& rows, bool forward, int count) {
  int added = 0;
  for (Row row; added < count && read(forward, row); ++added) rows.push_back(row);
  return added;
}

// Fills the rest of a short page with the records before its first row.
void ListScreen::topUp() {
  if (page_.empty() || static_cast<int>(page_.size()) >= layout_.rows) return;
  std::vector<Row> before;
  file_.setBefore(key_, page_.front().mark);
  readInto(before, false, layout_.rows - static_cast<int>(page_.size()));
  bar_ += static_cast<int>(before.size());
  page_.insert(page_.begin(), before.rbegin(), before.rend());
}

void ListScreen::fillFrom(const Bookmark& mark) {
  page_.clear();
  bar_ = 0;
  file_.setBefore(key_, mark);
  readInto(page_, true, layout_.rows);
  if (page_.empty()) return fillLastPage();
  topUp();
}

void ListScreen::fillFirstPage() {
  page_.clear();
  bar_ = 0;
  const int parts = std::max(behaviour_.scopeParts, behaviour_.firstParts);
  if (parts > 0) {
    file_.setAt(key_, scope_, parts);
  } else {
    file_.set(key_);
  }
  readInto(page_, true, layout_.rows);
}

void ListScreen::fillLastPage() {
  page_.clear();
  if (behaviour_.scopeParts > 0) {
    file_.setAt(key_, scope_, behaviour_.scopeParts);
  } else {
    file_.set(key_);
  }
  readInto(page_, false, layout_.rows);
  std::reverse(page_.begin(), page_.end());
  bar_ = std::max(0, static_cast<int>(page_.size()) - 1);
}

void ListScreen::showPageAgain() {
  if (page_.empty()) return fillFirstPage();
  const int row = bar_;
  const Bookmark top = page_.front().mark;
  page_.clear();
  file_.setBefore(key_, top);
  readInto(page_, true, layout_.rows);
  if (page_.empty()) {
    fillLastPage();
  } else {
    bar_ = 0;
    topUp();
  }
  bar_ = std::clamp(row, 0, std::max(0, static_cast<int>(page_.size()) - 1));
}

void ListScreen::showFromBuffer() { fillFrom(file_.bookmark(key_)); }

// Moves the page down (or up) by up to `count` records, as far as the file goes; the bar
// keeps its row. At the end of the file the list stays as it is.
void ListScreen::shift(bool down, int count) {
  if (page_.empty()) return;
  std::vector<Row> more;
  if (down) {
    file_.setAfter(key_, page_.back().mark);
  } else {
    file_.setBefore(key_, page_.front().mark);
  }
  if (readInto(more, down, count) == 0) return;
  const int excess = static_cast<int>(page_.size() + more.size()) - layout_.rows;
  if (down) {
    page_.insert(page_.end(), more.begin(), more.end());
    page_.erase(page_.begin(), page_.begin() + std::max(0, excess));
  } else {
    page_.insert(page_.begin(), more.rbegin(), more.rend());
    page_.resize(page_.size() - static_cast<size_t>(std::max(0, excess)));
  }
  bar_ = std::min(bar_, static_cast<int>(page_.size()) - 1);
}

void ListScreen::actOnHighlighted(const std::function<void()>& act) {
  if (readHighlighted()) {
    act();
    showPageAgain();
  }
}

bool ListScreen::readHighlighted() {
  if (page_.empty()) return false;
  const Result result = file_.get(page_[static_cast<size_t>(bar_)].mark.pointer);
  if (result) return true;
  if (result.fault()) {
    fault_ = result;
    return false;
  }
  showPageAgain();  // the record is gone: the page as the file has it now
  return false;
}

bool ListScreen::faulted() {
  if (!fault_.fault()) return false;
  stopForFault(rt_, file_, fault_);
  closeWith(Answer::Left);
  return true;
}

void ListScreen::openForm(Request request) {
  const Answer answer = behaviour_.form ? behaviour_.form(request) : Answer::Left;
  if (answer == Answer::Left) {
    // Cancelled. A form may have written before it was left (a first page saved, a record
    // renamed through a look-up), so the page is read again as the file has it now.
    showPageAgain();
    return;
  }
  if (request == Request::Delete) {
    showPageAgain();
  } else {
    showFromBuffer();
  }
}

void ListScreen::addRecord() {
  file_.clear();
  const KeyDesc& k = file_.layout().keys[static_cast<size_t>(key_.index)];
  for (int i = 0; i < behaviour_.scopeParts; ++i) file_.record().copyField(scopeImage_, k.components[static_cast<size_t>(i)]);
  openForm(Request::Add);
}

// Refills from the first record whose key is not less than the locator text; past the
// last one, the last record.
void ListScreen::search() {
  if (locator_.empty()) return;
  if (behaviour_.locate) {
    if (!behaviour_.locate(*this, locator_)) return;
  } else {
    const KeyDesc& k = file_.layout().keys[static_cast<size_t>(key_.index)];
    file_.record().setText(k.components[static_cast<size_t>(std::min(behaviour_.scopeParts, k.count - 1))], locator_);
  }
  file_.setAt(key_, behaviour_.scopeParts + 1);
  Row found;
  if (read(true, found)) {
    fillFrom(found.mark);
  } else {
    fillLastPage();
  }
}

// Typed characters and Backspace edit the locator; a word typed quickly is searched once.
bool ListScreen::handleLocatorKey(KeyCode k) {
  const int width = layout_.locator->width;
  auto apply = [&](KeyCode typed) {
    std::u32string text = utf8::toU32(locator_);
    const auto ch = static_cast<char32_t>(typed);
    if (typed == key::Backspace) {
      if (!text.empty()) text.pop_back();
    } else if (utf8::cells(ch) == 0) {  // an accent, on the character before it
      const std::optional<char32_t> combined = text.empty() ? std::nullopt : utf8::combined(text.back(), ch);
      if (combined) {
        text.back() = *combined;
      } else {
        refuseAccent(rt_, ch);
      }
    } else if (static_cast<int>(text.size()) < width) {
      text += ch;
    }
    locator_ = utf8::fromU32(text);
  };
  if (!key::isPrintable(k) && k != key::Backspace) {
    locator_.clear();
    return false;
  }
  apply(k);
  for (;;) {
    draw();
    const std::optional<KeyCode> next = rt_.peekKey(kLocatorWaitHundredths);
    if (!next || (!key::isPrintable(*next) && *next != key::Backspace)) break;
    apply(rt_.getKey());
  }
  search();
  return true;
}

void ListScreen::draw() {
  file_.endScan();  // no read stays open while the list waits for the user
  Window& w = *window_;
  const int lines = std::max(layout_.linesPerRow, 1);
  for (int r = 0; r < layout_.rows; ++r) {
    const bool filled = r < static_cast<int>(page_.size());
    const Attr attr = filled && r == bar_ ? layout_.barAttr : layout_.rowAttr;
    for (int line = 0; line < lines; ++line) {
      w.show(layout_.firstRow + r * lines + line, layout_.barCol, std::string(static_cast<size_t>(layout_.barWidth), ' '), attr);
    }
    if (!filled) continue;
    const Row& row = page_[static_cast<size_t>(r)];
    for (size_t c = 0; c < layout_.columns.size(); ++c) {
      const ListColumn& column = layout_.columns[c];
      w.show(layout_.firstRow + r * lines + column.line, column.col, row.cells[c], attr);
    }
  }
  Screen& s = rt_.screen();
  if (layout_.locator) {
    const LocatorLayout& l = *layout_.locator;
    w.show(l.row, l.col, fit(locator_, l.width), layout_.locatorAttr);
    w.setCursor(l.row, l.col + static_cast<int>(utf8::length(locator_)));
    s.showCursor(true);
  } else {
    s.showCursor(false);
  }
  if (behaviour_.afterDraw) {
    behaviour_.afterDraw(*this);
    file_.endScan();
  }
}

void ListScreen::changeHighlighted() {
  actOnHighlighted([this] {
    if (behaviour_.form) static_cast<void>(behaviour_.form(Request::Change));  // the page is shown again either way
  });
}

void ListScreen::openFirstPage() {
  if (request_ != Request::LookUp) return fillFirstPage();
  // A look-up opens on the caller's record, or where the buffer's key values would stand.
  if (file_.holdsRecord() && inScope()) return fillFrom(file_.bookmark(key_));
  file_.setAt(key_);
  Row found;
  if (read(true, found)) return fillFrom(found.mark);
  fillLastPage();
}

ListKey actOnHighlighted(std::vector<KeyCode> keys, std::function<void()> act) {
  return {std::move(keys), [act = std::move(act)](ListScreen& list) { list.actOnHighlighted(act); }};
}

ListKey ignored(std::vector<KeyCode> keys) {
  return {std::move(keys), [](ListScreen&) {}};
}

void ListScreen::handleKey(KeyCode k) {
  if (layout_.locator && handleLocatorKey(k)) return;
  for (const ListKey& own : behaviour_.keys) {
    if (std::find(own.keys.begin(), own.keys.end(), k) == own.keys.end()) continue;
    own.act(*this);
    return;
  }
  if (behaviour_.onKey && behaviour_.onKey(*this, k)) return;
  const int last = static_cast<int>(page_.size()) - 1;
  switch (k) {
    case key::Down:
      if (bar_ < last) {
        ++bar_;
      } else {
        shift(true, 1);
      }
      break;
    case key::Up:
      if (bar_ > 0) {
        --bar_;
      } else {
        shift(false, 1);
      }
      break;
    case key::PgDn: shift(true, layout_.rows); break;
    case key::PgUp: shift(false, layout_.rows); break;
    case key::CtrlPgUp:
    case key::Home: fillFirstPage(); break;
    case key::CtrlPgDn:
    case key::End: fillLastPage(); break;
    case key::Ins: addRecord(); break;
    case key::Enter:
    case key::CtrlEnter:
      if (!readHighlighted()) break;
      if (request_ == Request::LookUp) {
        closeWith(Answer::Done);  // chosen: the record stays in the buffer
      } else {
        openForm(Request::Change);
      }
      break;
    case key::Del:
      if (readHighlighted()) openForm(Request::Delete);
      break;
    case key::Esc:
    case key::CtrlEsc: closeWith(Answer::Left); break;
    default: break;
  }
}

Answer ListScreen::run() {
  HelpTopic help(rt_, layout_.helpTopic);
  // However the list is left, the cursor is as it found it.
  struct Leave {
    ListScreen& list;
    bool cursor;
    ~Leave() {
      list.file_.endScan();
      list.rt_.screen().showCursor(cursor);
    }
  } leave{*this, rt_.screen().cursorVisible()};
  window_.emplace(rt_.screen(), layout_.window);
  drawTexts(*window_, layout_.texts);
  for (int row : layout_.rules) drawRule(*window_, row, layout_.ruleAttr);
  if (behaviour_.onOpen && !behaviour_.onOpen(*this)) return Answer::Left;
  scope_ = file_.bookmark(key_);
  scopeImage_ = std::string(file_.record().bytes());
  openFirstPage();

  while (!closeWith_ && !faulted()) {
    if (page_.empty() && behaviour_.whenEmpty) {
      behaviour_.whenEmpty();
      break;
    }
    if (page_.empty()) {
      if (behaviour_.emptyWaitsForKey) {
        draw();
        rt_.getKey();
      }
      addRecord();  // an empty list goes on to adding; still empty, it closes
      if (faulted() || page_.empty()) break;
    }
    draw();
    handleKey(rt_.getKey());
  }
  return closeWith_.value_or(Answer::Left);
}

}  // namespace korv
