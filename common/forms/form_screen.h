// The common protocol of every form: one record (or a few variables) edited field by
// field under the GLO:MESSAGE line, opened with a request (Add, Change, Delete). Enter/Tab go on, Esc goes back (and on the first field
// cancels), Ctrl+Esc cancels anywhere, Ctrl+Enter takes the whole form: every field is checked again in screen order and the form goes on
// to the write. A delete waits at a confirmation stop (Enter deletes, Esc cancels); other stops take only Enter and Ctrl+Enter. The key
// field is tested for a duplicate when it is left. The record is written after the last field (or when a declared field is left); then the
// form has nothing more to do and closes, answering Done, unless a hook keeps it open. A form left first answers Left. The message line is
// put back as the form found it. A form is declared by its layout and the hooks its own behaviour adds; fields that hooks or the behaviour
// refer to are named by an id (a screen's own enum), never by their place in the list.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/forms/field_editor.h"
#include "common/forms/globals.h"
#include "common/forms/screen_text.h"
#include "common/records/record_file.h"
#include "common/ui/runtime.h"
#include "common/values/fixed_string.h"
#include "common/values/picture.h"

namespace korv {

// How a field reads and writes its variable as the text the field shows.
struct FieldBinding {
  std::function<std::string()> text;
  std::function<bool(std::string_view)> store;  // false: the text is not a valid value; nothing stored
  // Once stored: what the typed text was kept as when the log could not keep it as typed (a
  // speed typed finer than the log's step), said to the user; "" when kept as typed.
  std::function<std::string(std::string_view typed)> keptAs;
};

// A record field through a picture (text fields as they stand).
FieldBinding bindRecordField(RecordBuffer& record, int field, Picture picture);
FieldBinding bindRecordField(RecordBuffer& record, int field);

// A numeric variable (a global such as the date being edited) through a picture.
FieldBinding bindNumber(double& variable, Picture picture);
FieldBinding bindInteger(int32_t& variable, Picture picture);
// The memo of a record, as one text.
FieldBinding bindMemo(RecordBuffer& record);

template <int N>
FieldBinding bindText(FixedString<N>& variable) {
  return {[&variable] { return variable.str(); },
          [&variable](std::string_view text) {
            variable = text;
            return true;
          }};
}

enum class FieldKind { Entry, Choice, Display, Stop, Block };
enum class Check { Ok, Stay };

class FormScreen;

inline constexpr int kUnnamed = -1;

struct FormField {
  int id = kUnnamed;  // the name hooks and the behaviour use for this field
  FieldKind kind = FieldKind::Entry;
  int row = 0;
  int col = 0;
  int width = 0;
  FieldBinding binding;
  // Choice: the items; the variable keeps as many of the chosen item's first letters as fit.
  std::vector<std::string> choices;
  // Choice: where each item stands (all are shown, the chosen one marked); none: the chosen
  // item alone at the field's place.
  std::vector<std::pair<int, int>> choicePlaces;
  bool digitsOnly = false;  // Entry: digits and the `allowed` characters only
  std::string allowed;
  int capacity = 0;                            // Entry: characters it takes when more than it shows (the text scrolls)
  int rows = 0;                                // Block: lines of `width` characters, edited as one text (block_editor.h)
  std::string mask;                            // Entry: a digit pattern such as ###-###-#### typed into its '#' places
  std::function<Check(FormScreen&)> check;     // when the field is left forward
  std::function<bool(FormScreen&)> reachable;  // the cursor stops here only when this says so
  std::optional<Attr> attr;
  std::string prompt;    // Stop: shown at the stop while the cursor waits there
  std::string refused;   // Entry: said on the message line when what was typed is no value for it
  std::string whenFull;  // Entry: said when a character is refused because the field is full
};

struct FormLayout {
  WindowSpec window;
  std::vector<ScreenText> texts;
  std::vector<int> rules;
  Attr ruleAttr = colours(15, 1);
  int messageRow = 0;
  int messageCol = 0;
  Attr messageAttr = colours(31, 1);
  std::vector<FormField> fields;
  std::optional<Attr> fieldAttr;  // default: the window's inside colours
  std::optional<Attr> editAttr;   // default: black on light grey (bright white on blue on grey forms)
  int deleteRow = 0;              // where the cursor waits to confirm a delete (0: after the last field)
  int deleteCol = 0;
  std::string helpTopic;

  // The field of this id (it must exist), to attach hooks to it.
  FormField& field(int id);
  const FormField& field(int id) const;
  // Its place in the field order; -1 when no field has the id.
  int indexOf(int id) const;
};

// A key of the form's own (F2 ...) and what it does; editing resumes on the same field.
struct FormKey {
  std::vector<KeyCode> keys;
  std::function<void(FormScreen&)> act;
};

struct FormBehaviour {
  RecordFile* file = nullptr;  // the record written after the last field
  // Write the record when this field is left (when adding or changing) instead of
  // after the last field; the form then goes on to the fields after it.
  std::optional<int> writeAfterField;
  // Files that the write changes together with the record (in alsoWrite): one transaction
  // takes all of it or nothing.
  std::vector<RecordFile*> writesWith;
  std::optional<KeyRef> uniqueKey;  // tested for a duplicate when the key field is left
  std::optional<int> keyField;      // the key field; none: the first field the cursor reaches
  std::vector<FormKey> keys;        // the form's own keys (F2 ...): they end a field's editing
  // Other keys that end a field's editing, each given to onKey (for keys that share a hook).
  std::vector<KeyCode> alerted;
  std::function<void(FormScreen&)> onOpen;
  std::function<void(FormScreen&, KeyCode)> onKey;   // an alerted key; editing resumes on the same field
  std::function<void(FormScreen&)> beforeEachField;  // refreshes display-only texts
  // Changes that belong to the write (inside its transaction); a failure undoes the write.
  std::function<Result(FormScreen&)> alsoWrite;
  // Follow-up steps once the write is on disk (messages, confirmation stops, second pages).
  std::function<void(FormScreen&)> afterWrite;
  // Before a delete is confirmed: what in the log still uses the record, in words, shown to
  // the user first ("" when nothing does).
  std::function<std::string()> inUse;
  // A record whose delete would cut the log's records off from it (a location its trips use):
  // what to do instead, and the name the angler must type to delete it all the same. Asked
  // in place of inUse's notice when the record is in use.
  struct NamedDelete {
    std::string insteadOfDeleting;
    std::function<std::string()> name;
  };
  std::optional<NamedDelete> deleteByName;
  // A write refused for a duplicate key (nothing was written): says why and puts the cursor
  // where the user can mend it. By default the record layer's text and the key field.
  std::function<void(FormScreen&)> onDuplicate;
};

class FormScreen {
 public:
  FormScreen(Runtime& rt, SharedGlobals& GLO, Request request, const FormLayout& layout, FormBehaviour behaviour);

  Answer run();

  // For the hooks.
  Runtime& rt() { return rt_; }
  Window& window() { return *window_; }
  SharedGlobals& GLO() { return GLO_; }
  // What the form is to do from here: None once its record is written (a form that writes
  // early goes on with nothing more to write); a hook may ask for more (a trip on file is
  // rewritten when its header is passed again).
  Request request() const { return request_; }
  void setRequest(Request request) { request_ = request; }
  int currentField() const;  // the id of the field the cursor is on
  void draw();
  // Waits at a stop field until Enter or Ctrl+Enter; other keys beep.
  void confirmAt(int id);
  // The cursor goes to this field next.
  void moveTo(int id);
  // Closes the form without writing (a hook that found the request cannot go on).
  void cancel() { cancelled_ = true; }
  // After a write, the form stays open with the cursor on this field instead of closing.
  void stayOpenAt(int id);
  // Goes on to the write step now, as after the last field (by the request), and closes.
  void finish() { finishFields(); }

 private:
  void confirmDelete();
  void editFields();
  bool reachable(int field);
  int nextReachable(int from, int step);
  EditResult edit(int field);
  Check checkField(int field);
  bool advanceFrom(int field);
  bool passOverAllFields();
  bool passing_ = false;  // Ctrl+Enter's pass runs through the fields
  bool finishFields();
  bool write();
  void drawChoice(const FormField& field, int chosen, bool editing);
  Attr fieldAttr(const FormField& field) const;
  Attr editAttr() const;
  int place(int id) const;  // the index of a named field, which must exist
  int keyFieldIndex();

  Runtime& rt_;
  SharedGlobals& GLO_;
  Request request_;
  const FormLayout& layout_;
  FormBehaviour behaviour_;
  std::optional<Window> window_;
  int current_ = 0;
  bool cancelled_ = false;
  bool closed_ = false;
  std::optional<int> stayOpenAt_;
};

}  // namespace korv
