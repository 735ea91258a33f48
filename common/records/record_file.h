// A data file: its record buffer and the record-file operations of the runtime over one
// SQLite database (one table, one index per key). Every operation returns its error and
// keeps it as lastError(); nothing throws. A file object owns its connection and cannot
// be copied.
//
// Positions: SET puts the file before the first entry of a key (NEXT reads it) and after
// the last (PREVIOUS reads it); SET at the buffer's key value puts it where NEXT reads the
// first entry not less than that value and PREVIOUS the last entry not greater. After a
// read, NEXT and PREVIOUS read the neighbours of the record read. Entries with equal key
// values come in record-number order. Every step is an index seek: O(log n).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/records/file_error.h"
#include "common/records/layout.h"
#include "common/records/record_buffer.h"
#include "common/records/sqlite_statement.h"

struct sqlite3;

namespace korv {

struct KeyRef {
  int index;
};

// The record number of the runtime (POINTER); 0 = none.
using RecordPointer = int64_t;

// A place in a key: the key values of an entry and its record number. Lists keep one per
// row so that they can page from a row even after its record has changed or gone.
struct Bookmark {
  std::vector<SqlValue> values;
  RecordPointer pointer = 0;
};

class Transaction;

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
  // leave the file open and report 46 until build().
  FileError open(const std::filesystem::path& directory);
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
  // Puts the first `parts` key values of a bookmark back into the buffer's key fields.
  void restoreKey(KeyRef key, const Bookmark& mark, int parts);
  // The bookmark of the record in the buffer (its key values and the record it was read from).
  Bookmark bookmark(KeyRef key) const;
  // The first `parts` key values of two bookmarks are equal (strings by their key form).
  static bool samePrefix(const Bookmark& a, const Bookmark& b, int parts);
  FileError next();
  FileError previous();
  FileError skip(int count);  // moves the position without reading into the buffer
  bool eof();                 // no record left for NEXT
  bool bof();                 // no record left for PREVIOUS

  FileError get(KeyRef key);  // the first entry whose key value equals the buffer's
  FileError get(RecordPointer pointer);
  RecordPointer pointer() const { return held_; }
  int64_t records();
  // DUPLICATE: another record has the buffer's value of this key.
  bool duplicate(KeyRef key);

  FileError add();
  FileError put();    // rewrites the record last read or added
  FileError erase();  // deletes the record last read or added
  FileError build();  // rebuilds every key of the file
  FileError copyTo(const std::filesystem::path& directory);

  const FileError& lastError() const { return lastError_; }

  // The buffer, the record it holds and the position, kept while other work uses the file
  // (a scan that must not disturb the record a screen is editing) and put back after.
  class SavedState {
    friend class RecordFile;
    std::string bytes;
    std::string memo;
    RecordPointer held = 0;
    bool fromFile = false;
    std::vector<SqlValue> values;
    RecordPointer rowid = 0;
    int key = -1;
    int at = 0;
  };
  SavedState saveState() const;
  void restoreState(const SavedState& state);

 private:
  friend class Transaction;
  struct Route;

  enum class At { Start, Value, Before, Record };
  struct Position {
    int key = -1;  // -1: record-number order
    At at = At::Start;
    std::vector<SqlValue> values;
    RecordPointer rowid = 0;
  };
  struct Found {
    RecordPointer rowid = 0;
    std::vector<SqlValue> values;
  };

  FileError finish(FileError error) { return lastError_ = error; }
  // A transaction over several files routes this file's statements through its connection.
  void routeThrough(sqlite3* connection, const std::string& schemaName);
  void endRoute();
  bool inTransaction() const { return transactionRoute_ != nullptr; }
  FileError initialize();
  FileError validate();
  Route& route();
  Statement* statement(int kind, bool forward, int key, int level);
  int keyParts(int key) const;

  std::vector<SqlValue> keyValuesFromBuffer(int key) const;
  SqlValue columnValueFromBuffer(int field) const;
  void bindRecord(Statement& statement) const;
  void loadRow(const Statement& statement);
  std::optional<Found> fetch(Statement* statement, const std::vector<SqlValue>& parameters, int key, bool load);
  std::optional<Found> seek(const Position& from, bool forward, bool load);
  FileError step(bool forward);
  FileError write(Statement* statement, bool withRowid);

  RecordBuffer record_;
  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  std::unique_ptr<Route> ownRoute_;
  std::unique_ptr<Route> transactionRoute_;  // while a transaction carries this file's changes
  Position position_;
  RecordPointer held_ = 0;
  bool fromFile_ = false;
  FileError lastError_;
  FileError stepError_;
};

}  // namespace korv
