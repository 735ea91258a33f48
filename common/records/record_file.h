// A data file: its record buffer and the record-file operations of the runtime over one
// SQLite database (one table, one index per key; schema.h). Every operation returns its
// Result and keeps it as lastError(); nothing throws. A file object owns its connection
// and cannot be copied.
//
// Positions: SET puts the file before the first entry of a key (NEXT reads it) and after
// the last (PREVIOUS reads it); SET at the buffer's key value puts it where NEXT reads the
// first entry not less than that value and PREVIOUS the last entry not greater. After a
// read, NEXT and PREVIOUS read the neighbours of the record read; a NEXT or PREVIOUS that
// finds nothing leaves the position where it was. Entries with equal key values come in
// record-number order.
//
// Cost: positioning is one index seek, O(log n). Consecutive NEXTs (or PREVIOUSes) step one
// open statement on, inside one read transaction, until the position is set anew, the
// direction changes, the file is written or endScan() is called; a list calls endScan()
// before it waits for the user, so no read lock is held while nothing happens.
#pragma once

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/records/layout.h"
#include "common/records/record_buffer.h"
#include "common/values/problem.h"
#include "common/values/result.h"

struct sqlite3;

namespace korv {

class Statement;
class Transaction;

struct KeyRef {
  int index;
};

// The record number of the runtime (POINTER); 0 = none.
using RecordPointer = int64_t;

// The value of one key part: a number, or the key form of a text (key_form.h).
using KeyValue = std::variant<int64_t, std::string>;

// A place in a key: the key values of an entry and its record number. Lists keep one per
// row so that they can page from a row even after its record has changed or gone.
struct Bookmark {
  std::vector<KeyValue> values;
  RecordPointer pointer = 0;
};

// One field and a value for it: what records are selected by, or what they are given.
struct FieldValue {
  FieldValue(int fieldIndex, std::string_view text) : field(fieldIndex), value(std::string(text)) {}
  FieldValue(int fieldIndex, const char* text) : field(fieldIndex), value(std::string(text)) {}
  template <std::integral T>
  FieldValue(int fieldIndex, T number) : field(fieldIndex), value(static_cast<int64_t>(number)) {}
  FieldValue(int fieldIndex, double number) : field(fieldIndex), value(number) {}

  using Value = std::variant<int64_t, double, std::string>;

  int field;
  Value value;  // text in UTF-8
};

// A rewrite that would give a record a unique key another record has: refused whole, or
// those records are left as they are and the others rewritten.
enum class OnClash { Fail, Keep };

struct RewriteCounts {
  int64_t changed = 0;
  int64_t kept = 0;  // records left as they were (OnClash::Keep)
};

class RecordFile {
 public:
  explicit RecordFile(const Layout& layout);
  virtual ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  const Layout& layout() const { return record_.layout(); }
  RecordBuffer& record() { return record_; }
  const RecordBuffer& record() const { return record_; }
  std::string_view fileName() const { return layout().fileName; }
  // NAME(): the path of the open file.
  const std::filesystem::path& path() const { return path_; }

  // OPEN the file of this layout in `directory`. A missing file is not created (2); an
  // empty (0-byte) file becomes an empty data file; a file that is not a data file of
  // this layout is refused (36) and left as it is; keys that cannot be used as they are
  // (also the keys of a file of the first schema) leave the file open and report 46 until build().
  Result open(const std::filesystem::path& directory);
  // Opens an empty private work file of the layout, which a screen fills and throws away:
  // SQLite's temporary database, in memory while small and spilled to disk beyond, gone
  // when closed.
  Result openScratch();
  void close();
  bool isOpen() const { return db_ != nullptr; }

  // CLEAR the buffer: strings blank, numbers zero. The buffer then holds no record read
  // from the file (a duplicate test no longer excludes the record last read).
  void clear();
  bool holdsRecord() const { return fromFile_; }

  void set(KeyRef key);    // SET(key)
  void setAt(KeyRef key);  // SET(key, key): at the buffer's key value
  // At the buffer's value of the first `parts` components: NEXT reads the first entry whose
  // leading parts are not less, PREVIOUS the last whose leading parts are not greater.
  void setAt(KeyRef key, int parts);
  void set();  // SET(file): record-number order
  // At a bookmark: before it, NEXT reads that entry (or, when it is gone, the one that
  // followed it); after it, NEXT reads the entry that follows.
  void setBefore(KeyRef key, const Bookmark& mark);
  void setAfter(KeyRef key, const Bookmark& mark);
  // At the first `parts` key values of a bookmark, as setAt(key, parts) at the buffer's.
  void setAt(KeyRef key, const Bookmark& mark, int parts);
  // The bookmark of the record in the buffer (its key values and the record it was read from).
  Bookmark bookmark(KeyRef key) const;
  // The first `parts` key values of two bookmarks are equal.
  static bool samePrefix(const Bookmark& a, const Bookmark& b, int parts);
  // The entry last read has the first `parts` key values of `range`.
  bool positionWithin(const Bookmark& range, int parts) const;
  Result next();
  Result previous();
  // The same, stepping over the records whose fields differ from `sieve` (texts by key form)
  // without reading them into the buffer: a pass that takes few of many records.
  Result next(std::span<const FieldValue> sieve);
  Result previous(std::span<const FieldValue> sieve);
  Result skip(int count);  // moves the position without reading into the buffer
  bool eof();              // no record left for NEXT
  bool bof();              // no record left for PREVIOUS
  // Ends a run of NEXTs or PREVIOUSes: the statement and its read transaction are let go.
  void endScan();

  Result get(KeyRef key);  // the first entry whose key value equals the buffer's
  // A keyed look-up in one call: the buffer cleared, `values` set in it, then get(key).
  Result find(KeyRef key, std::span<const FieldValue> values);
  Result find(KeyRef key, std::initializer_list<FieldValue> values) {
    return find(key, std::span<const FieldValue>(values.begin(), values.size()));
  }
  // Puts each value into its field of the buffer.
  void setFields(std::span<const FieldValue> values);
  Result get(RecordPointer pointer);
  RecordPointer pointer() const { return held_; }
  int64_t records();
  // DUPLICATE: another record has the buffer's value of this key.
  bool duplicate(KeyRef key);
  // The same, where a fault must not read as "none": done when another record has the value,
  // the end with RecordNotFound when none has, or what kept the file from telling.
  Result findDuplicate(KeyRef key);

  Result add();
  Result put();    // rewrites the record last read or added: the fields that changed since
  Result erase();  // deletes the record last read or added
  Result build();  // rebuilds every key of the file (key forms and indexes)
  // The file opened with keys (or kept tables) it cannot use as they are, not rebuilt since.
  bool keysToRebuild() const { return keysToRebuild_; }
  // A load of many records at once (an import into a new log): the keys that allow duplicates
  // and the words' index are taken away, so that each record added is only appended, and
  // finishLoad() makes them again from all the records in one pass each. The keys that refuse
  // a duplicate stay, so a record that would break one is refused as it is added.
  Result startLoad();
  Result finishLoad();
  bool loading() const { return loading_; }  // between the two
  // A backup copy of the file in `directory`, as one consistent snapshot: written under a
  // staging name there, flushed, checked (integrity, and that it opens as this data file with
  // the same number of records) and only then put in place of the previous copy, which is
  // otherwise left as it was. `keepGoing` is asked between chunks of pages: false abandons the
  // copy. Done, abandoned, or the problem that stopped it.
  struct BackupOutcome {
    bool abandoned = false;
    Problem problem;
    bool done() const { return !abandoned && !problem; }
  };
  BackupOutcome backUpTo(const std::filesystem::path& directory, const std::function<bool()>& keepGoing, int pagesPerStep = 1024);

  // --- Many records at once (inside the caller's transaction when one runs). Records are
  // selected by fields equal to values (texts by their key form, so letter case and
  // trailing blanks do not count); leading key fields make it one index range.
  // Every selected record gets the values of `changes`.
  Result rewriteWhere(std::span<const FieldValue> where, std::span<const FieldValue> changes, RewriteCounts* counts = nullptr,
                      OnClash clash = OnClash::Fail);
  Result deleteWhere(std::span<const FieldValue> where, int64_t* count = nullptr);
  // How many records are selected (no index needed: a rare question, such as how much of the
  // log uses a name about to be deleted).
  Result countWhere(std::span<const FieldValue> where, int64_t& count);
  // A pass over many records that reads a few fields, stepped on by next() (KeyRange holds one
  // for a range read with ReadOptions): one statement from start to end.
  struct NumberRange {
    int64_t low = 0;
    int64_t high = 0;
  };
  class Rows {
   public:
    Rows(Rows&&) noexcept;
    ~Rows();
    // The next row's fields into the buffer (the others blank; pointer() is the record's);
    // false at the end or on a fault (status()).
    bool next();
    const Result& status() const { return status_; }
    // For a pass over the words: the record's words with those found between bytes 1 and 2.
    const std::string& marked() const { return marked_; }

   private:
    friend class RecordFile;
    Rows(RecordFile& file, std::unique_ptr<Statement> statement, std::vector<int> fields, bool words);
    void end();
    RecordFile& file_;
    std::unique_ptr<Statement> statement_;
    bool reusable_ = false;  // its statement is kept for the next pass of its kind
    std::vector<int> fields_;
    bool words_ = false;
    std::string marked_;
    Result status_;
  };
  // In the order of `key`, the records whose first key fields equal `leading`, and with
  // `within` whose next key field lies in [low, high] (a number). RowOrder::Record reads them
  // in record order; RowOrder::Fastest in whichever order reads them fastest
  // (recordOrderReadsFaster).
  enum class RowOrder { Key, Record, Fastest };
  // Whether record order reads a range of `inRange` of a file's `records` faster than its key:
  // when the range is a large part of a large file, where walking the key would fetch most of
  // the file's pages at random, each afresh.
  static bool recordOrderReadsFaster(int64_t inRange, int64_t records);
  Rows rowsOf(KeyRef key, std::span<const FieldValue> leading, std::optional<NumberRange> within, std::span<const int> fields,
              RowOrder order = RowOrder::Key);
  // In record order, the records whose words (the layout's full-text index: a text field or
  // the memo, letter case and accents aside) match `query`, a query of SQLite's FTS5
  // ("\"boats shoulder\"*": those words in a row, the last one begun).
  Rows rowsWithWords(std::string_view query, std::span<const int> fields);

  // --- The tables the file keeps beside its records (kept_tables.h), for the code that works
  // out what they hold: a statement over them, run on the connection that carries the file
  // now (its own, or a transaction's) and prepared once. "@." before a table's name stands
  // for the schema the file is under there. `row` is given every row of the answer and
  // returns false to stop early.
  using KeptValue = std::variant<int64_t, double, std::string>;
  class KeptRow {
   public:
    explicit KeptRow(const Statement& statement) : statement_(statement) {}
    int64_t integer(int column) const;
    double real(int column) const;
    std::string_view text(int column) const;
    KeptValue value(int column) const;  // as stored: an integer, a real or a text (NULL: empty text)

   private:
    const Statement& statement_;
  };
  Result kept(std::string_view sql, std::span<const KeptValue> parameters = {}, const std::function<bool(const KeptRow&)>& row = nullptr);
  Result kept(std::string_view sql, std::initializer_list<KeptValue> parameters, const std::function<bool(const KeptRow&)>& row = nullptr) {
    return kept(sql, std::span<const KeptValue>(parameters.begin(), parameters.size()), row);
  }
  // A transaction carries the file's changes now.
  bool inTransaction() const { return inTransaction_; }
  // Work the file's changes call for before they are committed (what its kept tables hold
  // brought up to date): every transaction over the file runs it, inside itself, before it
  // commits; a failure undoes the whole transaction.
  void keepBeforeCommit(std::function<Result()> work) { beforeCommit_ = std::move(work); }
  // Work around every rewrite of many records (rewriteWhere), given what is selected and
  // changed and the rewrite itself to run: what a rename can carry into the kept tables
  // without working them out again.
  using AroundRewrite =
      std::function<Result(std::span<const FieldValue> where, std::span<const FieldValue> changes, const std::function<Result()>& rewrite)>;
  void keepAroundRewrites(AroundRewrite work) { aroundRewrite_ = std::move(work); }

  const Result& lastError() const { return lastError_; }

  // A stretch of reading only (a report over many records): the file's read lock is taken
  // once and kept until the last endReading(), instead of once per statement, and every read
  // sees the file as it stood when the stretch began. Writes are refused meanwhile (error 32),
  // so nothing written can wait on the stretch's end. Stretches nest.
  Result beginReading();
  void endReading();
  bool reading() const { return readingDepth_ > 0; }

  // The buffer, the record it holds and the position, kept while other work uses the file
  // (a scan that must not disturb the record a screen is editing) and put back after.
  class SavedState {
    friend class RecordFile;
    std::string bytes;
    std::string memo;
    std::string loadedBytes;
    std::string loadedMemo;
    RecordPointer held = 0;
    bool fromFile = false;
    int key = -1;
    int at = 0;
    std::vector<KeyValue> values;
    RecordPointer rowid = 0;
  };
  SavedState saveState() const;
  void restoreState(const SavedState& state);

 private:
  friend class Transaction;
  struct Route;

  // A file attached to this file's connection by a transaction over several files, left
  // attached for the next over the same files: an attach or a detach makes SQLite prepare
  // every statement of the connection again. Known by the file as it was open then.
  struct Attachment {
    std::string schema;
    std::filesystem::path path;
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const Attachment&) const = default;
  };
  Attachment attachmentAs(const std::string& schema) const { return {schema, path_, device_, inode_}; }
  // Detaches every attachment but those in `keep`; false when one could not be.
  bool detachAllBut(std::span<const Attachment> keep);

  Result changeKeys(const std::function<std::string()>& statements);
  Result rewriteNow(std::span<const FieldValue> where, std::span<const FieldValue> changes, RewriteCounts* counts, OnClash clash);

  enum class At { Start, Value, Before, After };
  struct Position {
    int key = -1;  // -1: record-number order
    At at = At::Start;
    std::vector<KeyValue> values;
    RecordPointer rowid = 0;
  };
  // The statement stepped by consecutive NEXTs or PREVIOUSes.
  struct Cursor {
    Statement* statement = nullptr;
    int key = -1;
    bool forward = true;
    uint64_t generation = 0;
  };

  Result finish(const Result& result) { return lastError_ = result.at(fileName()); }
  // A transaction over several files routes this file's statements through its connection.
  void routeThrough(sqlite3* connection, const std::string& schemaName);
  void endRoute();
  Result connect(const std::string& file, bool empty);
  Result initialize();
  Result validate();
  Route& route();
  Statement* statement(int kind, bool forward, int key, int parts, bool cursor);
  Statement* updateStatement(uint64_t changed);
  int stepDuplicate(KeyRef key);
  int keyParts(int key) const;
  void changed();  // the file was written: an open cursor no longer sees it as it is

  KeyValue keyValue(int field) const;
  std::vector<KeyValue> keyValuesFromBuffer(int key) const;
  std::vector<KeyValue> keyValuesOfRow(const Statement& statement, int key) const;
  void keyValuesOfRow(const Statement& statement, int key, std::vector<KeyValue>& values) const;
  void bindColumn(Statement& statement, int column, int field) const;
  void bindKeyForm(Statement& statement, int column, int field) const;
  void loadRow(const Statement& statement);
  void loadField(const Statement& statement, int column, int field);
  Statement* positionStatement(bool forward, bool forCursor);
  // After a transaction that did not commit: the record in hand, the image of it on file
  // and the position as they were when it began (the buffer keeps what the user typed).
  void restoreStanding(const SavedState& state);
  Problem stageCopy(const std::filesystem::path& staged, const std::function<bool()>& keepGoing, int pagesPerStep, bool& abandoned);
  Result step(bool forward, bool load, std::span<const FieldValue> sieve = {});
  bool passes(const Statement& statement, std::span<const FieldValue> sieve) const;
  bool peek(bool forward);

  RecordBuffer record_;
  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  int readingDepth_ = 0;
  std::unique_ptr<Route> ownRoute_;
  std::unique_ptr<Route> transactionRoute_;  // while a transaction hosted by another file carries this one's changes
  std::vector<Attachment> attachments_;      // on this file's connection
  uint64_t device_ = 0;                      // the file open now, as its path found it
  uint64_t inode_ = 0;
  // A transaction carries this file's changes (on this file's connection or another's).
  bool inTransaction_ = false;
  bool keysToRebuild_ = false;
  bool loading_ = false;
  Position position_;
  Cursor cursor_;
  uint64_t generation_ = 1;
  RecordPointer held_ = 0;
  bool fromFile_ = false;
  // The record as it is on file (as last read or written), to rewrite only what changed.
  std::string loadedBytes_;
  std::string loadedMemo_;
  Result lastError_;
  Result stepError_;
  std::function<Result()> beforeCommit_;
  AroundRewrite aroundRewrite_;
  // Where the columns stand (schema::Columns), worked out once.
  std::vector<int> keyFormColumns_;  // per field: its key-form column, or -1
  std::vector<int> keyFormFields_;
  int memoColumn_ = -1;
  int columnCount_ = 0;
};

}  // namespace korv

namespace korv {

// A stretch of reading over several files, ended on every way out of the scope.
class ReadingStretch {
 public:
  explicit ReadingStretch(std::initializer_list<RecordFile*> files) {
    for (RecordFile* file : files) {
      if (file->beginReading()) files_.push_back(file);
    }
  }
  ~ReadingStretch() {
    for (RecordFile* file : files_) file->endReading();
  }
  ReadingStretch(const ReadingStretch&) = delete;
  ReadingStretch& operator=(const ReadingStretch&) = delete;

 private:
  std::vector<RecordFile*> files_;
};

// Keeps a file's buffer, record in hand and position for as long as it lives, and puts
// them back at its end: work that reads the file (a look-up of a description, a scan)
// leaves the record a screen is editing as it was.
class KeepRecord {
 public:
  explicit KeepRecord(RecordFile& file) : file_(file), saved_(file.saveState()) {}
  ~KeepRecord() { file_.restoreState(saved_); }
  KeepRecord(const KeepRecord&) = delete;
  KeepRecord& operator=(const KeepRecord&) = delete;

 private:
  RecordFile& file_;
  RecordFile::SavedState saved_;
};

}  // namespace korv
