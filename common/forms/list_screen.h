// The common behaviour of every list: one page of one data file in the order of one key,
// a selection bar, scrolling and paging, an optional "Find:" locator, look-up mode, and
// Ins/Enter/Del opening the list's form to add, change or delete. A list is
// declared by its layout and the few hooks its own behaviour adds.
//
// The page keeps, per row, the shown columns and a bookmark of the record; no more than
// a page is read at a time. A list may be limited to the records that share the leading
// key parts the buffer holds when it opens (the colours of one bait, the areas of one
// location). A read that fails for another reason than the end of the file stops the
// program with the file's name and the error text, and the list closes: a damaged file
// never looks empty.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/forms/globals.h"
#include "common/forms/screen_text.h"
#include "common/records/record_file.h"
#include "common/ui/runtime.h"
#include "common/values/measure_text.h"
#include "common/values/picture.h"

namespace korv {

struct ListColumn {
  int field = 0;  // index in the file's record
  Picture picture = Picture::text(0);
  int col = 0;   // inside the window
  int line = 0;  // the line of the row it stands on, when a row takes several
  // A column worked out from the record (a date shown positive, a description looked up).
  std::function<std::string(RecordFile&)> text;
};

// A worked-out column of a list whose file is a `File`, from that file's own record.
template <typename File, typename Text>
ListColumn computed(int col, Text text, int line = 0) {
  return {.col = col, .line = line, .text = [text](RecordFile& file) { return std::string(text(static_cast<File&>(file))); }};
}

// A measured field (measures.h) in the run's units: as a plain column in imperial.
ListColumn measureColumn(int field, Picture picture, int col, const MeasureText& measures);

// Which records a list whose file is a `File` shows, from that file's own record.
template <typename File, typename Test>
std::function<bool(RecordFile&)> accepting(Test test) {
  return [test](RecordFile& file) { return test(static_cast<File&>(file)); };
}

struct LocatorLayout {
  int row = 0;
  int col = 0;
  int width = 0;
};

struct ListLayout {
  WindowSpec window;
  std::vector<ScreenText> texts;
  std::vector<int> rules;  // rows with a single line across the window
  Attr ruleAttr = colours(15, 4);
  int firstRow = 0;  // the rows of records
  int rows = 0;
  int linesPerRow = 1;  // screen lines a record takes
  std::vector<ListColumn> columns;
  int barCol = 0;
  int barWidth = 0;
  Attr rowAttr = colours(0, 7);
  Attr barAttr = colours(15, 1);
  std::optional<LocatorLayout> locator;
  Attr locatorAttr = colours(15, 4);
  std::string helpTopic;
};

class ListScreen;

// Keys a list answers with an act of its own (F2, Alt+P ...), in place of the common list's.
struct ListKey {
  std::vector<KeyCode> keys;
  std::function<void(ListScreen&)> act;
};
// Keys that run `act` with the highlighted record read into the buffer (the page is shown
// afresh after it).
ListKey actOnHighlighted(std::vector<KeyCode> keys, std::function<void()> act);
// Keys a list takes and does nothing with (a list that only shows has no form).
ListKey ignored(std::vector<KeyCode> keys);

struct ListBehaviour {
  // The form that Ins, Enter and Del open, to add, change or delete; Done when it did.
  std::function<Answer(Request)> form;
  // Leading key parts the list is limited to (taken from the buffer when it opens).
  int scopeParts = 0;
  // Leading key parts of the buffer its first page starts at, when more than the scope (the
  // first month of a range): what lies before is for the list's `accepts` to pass over.
  int firstParts = 0;
  // Runs once the window is open (headings can be drawn); false closes the list at once.
  std::function<bool(ListScreen&)> onOpen;
  // Keys of the list's own (F2, Alt+P ...).
  std::vector<ListKey> keys;
  // A look at every other key first (to note it, or take it): true when it was handled.
  std::function<bool(ListScreen&, KeyCode)> onKey;
  // Puts the locator text into the buffer's key fields (false: not enough typed to search);
  // by default the first key part after the limited ones takes it.
  std::function<bool(ListScreen&, std::string_view)> locate;
  // An empty list waits for a key before it opens the form to add (instead of at once).
  bool emptyWaitsForKey = false;
  // The records the list shows among those of its key (and scope); the others are passed
  // over, never taken for the end of the list.
  std::function<bool(RecordFile&)> accepts;
  // Fields every record shown must have (texts by key form): records that differ are passed
  // over before they are read, which spares a list that shows few of many records.
  std::vector<FieldValue> sieve;
  // What an empty list does instead of opening the form to add; then it closes.
  std::function<void()> whenEmpty;
  // Runs after the page is drawn, before the list waits for a key (it may show more of the
  // highlighted record elsewhere).
  std::function<void(ListScreen&)> afterDraw;
};

class ListScreen {
 public:
  // Opened with Request::LookUp to pick a record, with None to browse.
  ListScreen(Runtime& rt, RecordFile& file, KeyRef key, Request request, const ListLayout& layout, ListBehaviour behaviour);

  // Shows the list until the user leaves it; a look-up answers Done when a record was
  // picked (it is then in the buffer).
  Answer run();
  // A list opened to browse (Request::None): its answer says nothing to its caller.
  void browse() { static_cast<void>(run()); }

  // For the hooks.
  Runtime& rt() { return rt_; }
  Window& window() { return *window_; }
  RecordFile& file() { return file_; }
  KeyRef key() const { return key_; }
  Request request() const { return request_; }
  bool readHighlighted();  // the highlighted record into the buffer; false when it is gone
  bool isEmpty() const { return page_.empty(); }
  int barRow() const { return bar_; }
  int rowsShown() const { return static_cast<int>(page_.size()); }
  void moveBar(int row) { bar_ = std::clamp(row, 0, std::max(0, rowsShown() - 1)); }
  void showPageAgain();            // the current page re-read from the file, the bar on the same row
  void showFromBuffer();           // the page from the record in the buffer, the bar on it
  void openForm(Request request);  // the form, then the page as its answer left it
  // Leaves the list with this answer.
  void closeWith(Answer answer) { closeWith_ = answer; }
  // Reads the highlighted record, runs `act` on it, then shows the page again (F2 keys).
  void actOnHighlighted(const std::function<void()>& act);
  // The highlighted record through the list's form in change mode, the page shown again,
  // then back to the list's own request (F2 to change a record, also in a look-up).
  void changeHighlighted();

 private:
  struct Row {
    Bookmark mark;
    std::vector<std::string> cells;
  };

  bool inScope() const;
  bool read(bool forward, Row& row);
  bool faulted();  // a read fault was met: it is reported and the list closes
  int readInto(std::vector<Row>& rows, bool forward, int count);
  void fillFrom(const Bookmark& mark);
  void fillFirstPage();
  void fillLastPage();
  void topUp();
  void shift(bool down, int count);
  void addRecord();
  void search();
  bool handleLocatorKey(KeyCode k);
  void handleKey(KeyCode k);
  void openFirstPage();
  void draw();

  Runtime& rt_;
  RecordFile& file_;
  KeyRef key_;
  const ListLayout& layout_;
  ListBehaviour behaviour_;
  std::optional<Window> window_;
  Bookmark scope_;
  std::string scopeImage_;  // the record the list was opened with: a new record starts in its scope
  Request request_;
  std::vector<Row> page_;
  int bar_ = 0;
  std::string locator_;
  std::optional<Answer> closeWith_;
  Result fault_;
};

}  // namespace korv
