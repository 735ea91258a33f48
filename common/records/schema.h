// The SQL form of a layout. One table named by the prefix: one column per field (text as
// TEXT, numbers as INTEGER or REAL), the memo as a TEXT column after them, then one key-form
// column ("<FIELD>_KEYFORM", key_form.h) for every text field that is part of a key. One
// index per key over its components, text components by their key-form column. Nothing in
// the schema needs this program: any SQLite tool can query and check the files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/records/layout.h"

namespace korv::schema {

// Marks a database as one of this system's data files ("KORV").
inline constexpr int kApplicationId = 0x4B4F5256;
// The schema version in user_version: 1 had a key collation of its own, 2 key-form columns,
// 3 the full-text index of the words, 4 the location's time zone, 5 key forms of Unicode text
// (before, a text's key form was that of its code-page-437 upper case), 6 the tables kept
// beside the records (kept_tables.h).
inline constexpr int kSchemaVersion = 6;

// A field a later schema added to a layout: a file from before lacks its column, which the
// rebuild of the file's keys adds (blank, or 0).
bool addedLater(const Layout& layout, int field);

// Where the columns of a layout stand in a full row read by Sql::selectColumns().
struct Columns {
  explicit Columns(const Layout& layout);

  const Layout& layout;
  std::vector<int> keyFormFields;                   // the text fields that take part in a key, in field order
  int memo = -1;                                    // column of the memo, -1 without one
  int field(int index) const { return index + 1; }  // column 0 is the record number
  int keyForm(int field) const;                     // column of a field's key form, -1 without one
  int count() const;                                // columns in the table (no record number)
};

std::string columnType(const FieldDesc& field);
std::string keyFormColumn(const FieldDesc& field);
// (name, declared type) of every column of the table, in order; and of a table made by
// the first schema (fields and memo only), and by the schemas before a field was added,
// which an open upgrades (the columns a rebuild adds come last: compare them as a set).
std::vector<std::pair<std::string, std::string>> columns(const Layout& layout);
std::vector<std::pair<std::string, std::string>> firstSchemaColumns(const Layout& layout);
std::vector<std::pair<std::string, std::string>> columnsBeforeAddedFields(const Layout& layout);

std::string createTable(const Layout& layout);

// The full-text index of a layout with words: the FTS5 table "<PREFIX>_WORDS" (one column,
// WORDS; rowid the record's), letter case and accents aside (SQLite's unicode61 tokenizer,
// diacritics removed), holding a row for every record whose words are not blank. Three
// triggers keep it in step with every insert, delete and change of the words, inside the
// writing transaction, whoever writes (a plain sqlite3 shell too).
std::string wordsTable(const Layout& layout);
// The SQL expression of the words of the row `row` ("new", "old", or a table's name): the
// field, or the memo's lines joined by line feeds.
std::string wordsOf(const Layout& layout, std::string_view row);
// (name, sql) of the index's table and triggers as sqlite_master holds them, and the
// statements that make them, drop them, and fill the index from the records.
std::vector<std::pair<std::string, std::string>> wordsSchema(const Layout& layout);
std::string dropWords(const Layout& layout);
std::string fillWords(const Layout& layout);
std::string indexName(const Layout& layout, int key);
std::string createIndex(const Layout& layout, int key);

// Statement texts over the table in `schemaName` (main, or the name a transaction attached it as).
class Sql {
 public:
  Sql(const Layout& layout, std::string_view schemaName);

  std::string selectColumns() const;  // rowid, the fields, the memo, the key forms
  // Walking a key (key -1: record order) from its start or end.
  std::string first(int key, bool forward) const;
  // From the leading `parts` values: entries not less (forward) or not greater (backward).
  std::string from(int key, int parts, bool forward) const;
  // After an entry (?1 .. ?n its values, ?n+1 its record number) in key order; forward, the
  // values again with the last one replaced by its successor in ?n+2 .. ?2n+1.
  std::string after(int key, bool forward) const;
  std::string equal(int key) const;      // the first entry with all values equal
  std::string duplicate(int key) const;  // an entry with all values equal other than record ?n+1
  std::string byRowid() const;
  std::string insert() const;
  // Sets the fields in `changed` (bit i = field i; bit 63 the memo) and their key forms.
  std::string update(uint64_t changed) const;
  std::string remove() const;
  std::string count() const;

  // The column a key part compares by.
  std::string component(int key, int part) const;

 private:
  std::string orderBy(int key, bool forward) const;
  std::string tuple(int key, int parts) const;
  std::string parameters(int first, int count) const;

  const Layout& layout_;
  Columns columns_;
  std::string table_;  // "schema"."PREFIX"
};

inline constexpr uint64_t kMemoBit = uint64_t{1} << 63;

}  // namespace korv::schema
