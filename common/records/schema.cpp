/*
 * Builds SQL text from a record layout and runs none of it. Free functions write the table, its
 * indexes and the full-text index with its triggers; Sql writes the statements that read and
 * change rows. Both rest on one column order (fields, memo, key forms), which columns() lists by
 * name and Columns gives by number, so the two must change together. Sql and Columns keep a
 * reference to the layout, which has to outlive them.
 */
#include "common/records/schema.h"

#include <algorithm>
#include <cassert>

#include "common/records/sqlite_statement.h"

namespace korv::schema {
namespace {

static_assert(kMaxKeyComponents <= 8, "key statements are cached by part count in three bits");

// Stops at the first match, so a field used by several keys still gets one key-form column.
bool inSomeKey(const Layout& layout, int field) {
  for (const KeyDesc& key : layout.keys) {
    for (int i = 0; i < key.count; ++i) {
      if (key.components[static_cast<size_t>(i)] == field) return true;
    }
  }
  return false;
}

}  // namespace

// Numbers the columns after the record number at 0. With 3 fields, a memo, and text fields 0 and 2
// in keys, the fields are 1 to 3, the memo 4 and the key forms 5 and 6.
Columns::Columns(const Layout& l) : layout(l) {
  for (int i = 0; i < static_cast<int>(l.fields.size()); ++i) {
    if (l.fields[static_cast<size_t>(i)].isText() && inSomeKey(l, i)) keyFormFields.push_back(i);
  }
  if (l.memo.size > 0) memo = static_cast<int>(l.fields.size()) + 1;
  // kMemoBit takes bit 63 of the mask, so no field index may reach it.
  assert(l.fields.size() < 63 && "a rewrite marks changed fields in 63 bits");
}

// A field's place in keyFormFields gives its column. With 5 fields and a memo, the second key form
// stands at 5 + 1 + 1 + 1 = 8. Numbers, and text outside the keys, give -1.
int Columns::keyForm(int index) const {
  const auto it = std::find(keyFormFields.begin(), keyFormFields.end(), index);
  if (it == keyFormFields.end()) return -1;
  return static_cast<int>(layout.fields.size()) + (memo > 0 ? 1 : 0) + 1 + static_cast<int>(it - keyFormFields.begin());
}

// The record number is left out, so count() + 1 is the first free parameter number, which update()
// uses for it.
int Columns::count() const { return static_cast<int>(layout.fields.size()) + (memo > 0 ? 1 : 0) + static_cast<int>(keyFormFields.size()); }

// The declared type has to suit what the record file binds and reads: a decimal counts as an
// integer when it has no decimals, else as a double.
std::string columnType(const FieldDesc& field) {
  switch (field.type) {
    case FieldType::String: return "TEXT";
    case FieldType::Real: return "REAL";
    case FieldType::Decimal: return field.decimals == 0 ? "INTEGER" : "REAL";
    default: return "INTEGER";
  }
}

std::string keyFormColumn(const FieldDesc& field) { return std::string(field.name) + "_KEYFORM"; }

bool addedLater(const Layout& layout, int field) {
  // (file prefix, field): added by schema 4.
  constexpr std::pair<std::string_view, std::string_view> kAdded[] = {{"LOC", "TIME_ZONE"}};
  // Prefix and name must both match, so a TIME_ZONE field in another layout is not taken for an
  // added one.
  const std::string_view name = layout.fields[static_cast<size_t>(field)].name;
  for (const auto& [prefix, added] : kAdded) {
    if (prefix == layout.prefix && added == name) return true;
  }
  return false;
}

std::vector<std::pair<std::string, std::string>> firstSchemaColumns(const Layout& layout) {
  std::vector<std::pair<std::string, std::string>> all;
  for (int i = 0; i < static_cast<int>(layout.fields.size()); ++i) {
    const FieldDesc& f = layout.fields[static_cast<size_t>(i)];
    if (!addedLater(layout, i)) all.emplace_back(f.name, columnType(f));
  }
  if (layout.memo.size > 0) all.emplace_back(layout.memo.name, "TEXT");
  return all;
}

// For a layout without added fields this equals columns().
std::vector<std::pair<std::string, std::string>> columnsBeforeAddedFields(const Layout& layout) {
  std::vector<std::pair<std::string, std::string>> all = firstSchemaColumns(layout);
  for (int field : Columns(layout).keyFormFields) {
    all.emplace_back(keyFormColumn(layout.fields[static_cast<size_t>(field)]), "TEXT");
  }
  return all;
}

// The order is a contract: insert() numbers its parameters by it and selectColumns() its results,
// while Columns computes the same positions on its own.
std::vector<std::pair<std::string, std::string>> columns(const Layout& layout) {
  std::vector<std::pair<std::string, std::string>> all;
  for (const auto& f : layout.fields) all.emplace_back(f.name, columnType(f));
  if (layout.memo.size > 0) all.emplace_back(layout.memo.name, "TEXT");
  for (int field : Columns(layout).keyFormFields) {
    all.emplace_back(keyFormColumn(layout.fields[static_cast<size_t>(field)]), "TEXT");
  }
  return all;
}

// No column is declared as primary key; the statements identify records by SQLite's implicit
// rowid. A field named rowid would hide it.
std::string createTable(const Layout& layout) {
  std::string sql = "CREATE TABLE " + quoteIdentifier(layout.prefix) + "(";
  bool firstColumn = true;
  for (const auto& [name, type] : columns(layout)) {
    sql += (firstColumn ? "" : ", ") + quoteIdentifier(name) + " " + type;
    firstColumn = false;
  }
  return sql + ")";
}

std::string wordsTable(const Layout& layout) { return std::string(layout.prefix) + "_WORDS"; }

// Cuts the text into lines of lineWidth and joins them with line feeds, so the last word of one
// line does not run into the first of the next. Size 10 and width 4 give pieces starting at 1, 5
// and 9; substr past the end yields an empty string. The coalesce matters because a NULL piece
// would make the whole concatenation NULL.
std::string wordsOf(const Layout& layout, std::string_view row) {
  const WordsDesc& words = layout.words;
  const bool memo = words.field == WordsDesc::kMemo;
  // The row name goes in unquoted, so a caller passing a table name must quote it first.
  const std::string column =
      std::string(row) + "." + quoteIdentifier(memo ? layout.memo.name : layout.fields[static_cast<size_t>(words.field)].name);
  const int size = memo ? layout.memo.size : layout.fields[static_cast<size_t>(words.field)].digits;
  if (words.lineWidth <= 0 || words.lineWidth >= size) return "coalesce(" + column + ", '')";
  std::string lines;
  for (int start = 1; start <= size; start += words.lineWidth) {
    if (!lines.empty()) lines += " || char(10) || ";
    lines += "substr(coalesce(" + column + ", ''), " + std::to_string(start) + ", " + std::to_string(words.lineWidth) + ")";
  }
  return lines;
}

// The table comes first and the triggers after it; dropWords() relies on that order. SQLite keeps
// the CREATE text much as written, so even a change of spacing here makes it differ from what an
// existing file holds.
std::vector<std::pair<std::string, std::string>> wordsSchema(const Layout& layout) {
  if (!layout.words.any()) return {};
  const std::string table = wordsTable(layout);
  const std::string words = quoteIdentifier(table);
  const std::string records = quoteIdentifier(layout.prefix);
  const WordsDesc& w = layout.words;
  const std::string column =
      quoteIdentifier(w.field == WordsDesc::kMemo ? layout.memo.name : layout.fields[static_cast<size_t>(w.field)].name);
  const std::string fresh = wordsOf(layout, "new");
  // Blank lines still leave their line feeds, so trimming spaces alone would let a blank memo
  // through. Trimming both characters reduces it to '' and no row is added.
  const std::string added =
      "INSERT INTO " + words + "(rowid, WORDS) SELECT new.rowid, " + fresh + " WHERE trim(" + fresh + ", ' ' || char(10)) <> ''; ";
  // For a record whose words were blank this matches no row, which is no error.
  const std::string removed = "DELETE FROM " + words + " WHERE rowid = old.rowid; ";
  // The change trigger removes before it adds, since the old row still holds the rowid. It fires
  // when an UPDATE names the words' column, so rewrites of other fields leave the index alone.
  return {
      {table, "CREATE VIRTUAL TABLE " + words + " USING fts5(WORDS, tokenize = 'unicode61 remove_diacritics 2')"},
      {table + ":ADD", "CREATE TRIGGER " + quoteIdentifier(table + ":ADD") + " AFTER INSERT ON " + records + " BEGIN " + added + "END"},
      {table + ":DELETE",
       "CREATE TRIGGER " + quoteIdentifier(table + ":DELETE") + " AFTER DELETE ON " + records + " BEGIN " + removed + "END"},
      {table + ":CHANGE", "CREATE TRIGGER " + quoteIdentifier(table + ":CHANGE") + " AFTER UPDATE OF " + column + " ON " + records +
                              " BEGIN " + removed + added + "END"},
  };
}

// Walks the list backwards: triggers first, the table last, so no trigger is left writing to a
// missing table. IF EXISTS lets it run where some parts are absent, and a layout without words
// gives an empty string.
std::string dropWords(const Layout& layout) {
  std::string sql;
  const auto parts = wordsSchema(layout);
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    sql += (it + 1 == parts.rend() ? "DROP TABLE IF EXISTS " : "DROP TRIGGER IF EXISTS ") + quoteIdentifier(it->first) + ";";
  }
  return sql;
}

// Uses the same expression and blank test as the insert trigger, so a refilled index holds the
// rows the triggers would have made. The words table must be empty, or the rowids collide.
std::string fillWords(const Layout& layout) {
  if (!layout.words.any()) return {};
  const std::string records = quoteIdentifier(layout.prefix);
  const std::string text = wordsOf(layout, records);
  return "INSERT INTO " + quoteIdentifier(wordsTable(layout)) + "(rowid, WORDS) SELECT rowid, " + text + " FROM " + records +
         " WHERE trim(" + text + ", ' ' || char(10)) <> '';";
}

// SQLite index names are unique per schema rather than per table, so the prefix keeps equally
// named keys of two tables apart.
std::string indexName(const Layout& layout, int key) {
  return std::string(layout.prefix) + ":" + std::string(layout.keys[static_cast<size_t>(key)].name);
}

// Uniqueness is judged on key forms: two texts that differ but share a key form clash in a unique
// key. The rowid need not be listed, because SQLite ends each index entry with it, which serves
// the last term of orderBy().
std::string createIndex(const Layout& layout, int key) {
  const KeyDesc& k = layout.keys[static_cast<size_t>(key)];
  std::string sql = k.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
  sql += quoteIdentifier(indexName(layout, key)) + " ON " + quoteIdentifier(layout.prefix) + "(";
  for (int i = 0; i < k.count; ++i) {
    const FieldDesc& f = layout.fields[static_cast<size_t>(k.components[static_cast<size_t>(i)])];
    if (i > 0) sql += ", ";
    sql += quoteIdentifier(f.isText() ? keyFormColumn(f) : std::string(f.name));
  }
  return sql + ")";
}

Sql::Sql(const Layout& l, std::string_view schemaName)
    : layout_(l), columns_(l), table_(quoteIdentifier(schemaName) + "." + quoteIdentifier(l.prefix)) {}

// Readers take the columns by position, with rowid at 0.
std::string Sql::selectColumns() const {
  std::string cols = "SELECT rowid";
  for (const auto& [name, type] : columns(layout_)) cols += ", " + quoteIdentifier(name);
  return cols + " FROM " + table_;
}

// Must choose the same column as createIndex(), or the comparisons and orderings no longer fit the
// index and SQLite has to scan and sort.
std::string Sql::component(int key, int part) const {
  const KeyDesc& k = layout_.keys[static_cast<size_t>(key)];
  const FieldDesc& f = layout_.fields[static_cast<size_t>(k.components[static_cast<size_t>(part)])];
  return quoteIdentifier(f.isText() ? keyFormColumn(f) : std::string(f.name));
}

// Ending with rowid makes the order total, so equal entries follow record order. One direction
// applies to each term, which makes backward the exact reverse of forward and lets one index serve
// both.
std::string Sql::orderBy(int key, bool forward) const {
  const std::string direction = forward ? "" : " DESC";
  std::string sql = " ORDER BY ";
  if (key >= 0) {
    for (int i = 0; i < layout_.keys[static_cast<size_t>(key)].count; ++i) sql += component(key, i) + direction + ", ";
  }
  return sql + "rowid" + direction;
}

// Needs at least one part, as empty parentheses are not a valid row value.
std::string Sql::tuple(int key, int parts) const {
  std::string sql = "(";
  for (int i = 0; i < parts; ++i) sql += (i > 0 ? ", " : "") + component(key, i);
  return sql + ")";
}

// parameters(4, 2) gives (?4, ?5).
std::string Sql::parameters(int first, int count) const {
  std::string sql = "(";
  for (int i = 0; i < count; ++i) sql += (i > 0 ? ", ?" : "?") + std::to_string(first + i);
  return sql + ")";
}

std::string Sql::first(int key, bool forward) const { return selectColumns() + orderBy(key, forward); }

// Compares just the leading parts. With one part bound to 5, forward starts at the first entry
// whose first component is 5 or more, and backward at the last entry whose first component is 5 or
// less. The key must be 0 or more.
std::string Sql::from(int key, int parts, bool forward) const {
  return selectColumns() + " WHERE " + tuple(key, parts) + (forward ? " >= " : " <= ") + parameters(1, parts) + orderBy(key, forward);
}

// SQLite seeks a row value compared with >= or < straight to its place, but a > walks past
// every entry equal to the value first. So the entries after a value are those not less
// than its successor; together with the entries of the same value and a higher record
// number, merged in key order (each half is an index walk), this is one statement that can
// be stepped on and on.
std::string Sql::after(int key, bool forward) const {
  // Record numbers are unique, so one comparison is enough here.
  if (key < 0) {
    return selectColumns() + " WHERE rowid " + (forward ? ">" : "<") + " ?1" + orderBy(key, forward);
  }
  const KeyDesc& k = layout_.keys[static_cast<size_t>(key)];
  const int parts = k.count;
  // For a two-part key, ?1 and ?2 are the values, ?3 the record number, ?4 and ?5 the successor.
  // After (5, 7) forward, the first half takes further (5, 7) entries and this half starts at (5,
  // 8). The successor must be the very next value, since entries between would be skipped.
  // Backward needs no successor, as < already seeks directly.
  const std::string beyond =
      forward ? tuple(key, parts) + " >= " + parameters(parts + 2, parts) : tuple(key, parts) + " < " + parameters(1, parts);
  // A compound statement orders by the positions of its result columns (rowid is the first).
  std::string order = " ORDER BY ";
  // ORDER BY positions count from 1 and Columns from 0, hence the + 1: field 0, in column 1, is
  // position 2.
  for (int i = 0; i < parts; ++i) {
    const int field = k.components[static_cast<size_t>(i)];
    const int column = layout_.fields[static_cast<size_t>(field)].isText() ? columns_.keyForm(field) : columns_.field(field);
    order += std::to_string(column + 1) + (forward ? ", " : " DESC, ");
  }
  order += std::string("1") + (forward ? "" : " DESC");
  // The halves cannot overlap, so UNION ALL loses nothing and spares SQLite a search for
  // duplicates.
  return selectColumns() + " WHERE " + tuple(key, parts) + " = " + parameters(1, parts) + " AND rowid " + (forward ? ">" : "<") + " ?" +
         std::to_string(parts + 1) + " UNION ALL " + selectColumns() + " WHERE " + beyond + order;
}

// Among equal entries the lowest record number wins, and each component must be bound.
std::string Sql::equal(int key) const {
  const int parts = layout_.keys[static_cast<size_t>(key)].count;
  return selectColumns() + " WHERE " + tuple(key, parts) + " = " + parameters(1, parts) + " ORDER BY rowid LIMIT 1";
}

// ?n+1 keeps a record from being found as its own duplicate. It must be bound: a comparison with
// NULL matches no row. The result is a rowid alone, not a full row.
std::string Sql::duplicate(int key) const {
  const int parts = layout_.keys[static_cast<size_t>(key)].count;
  return "SELECT rowid FROM " + table_ + " WHERE " + tuple(key, parts) + " = " + parameters(1, parts) + " AND rowid <> ?" +
         std::to_string(parts + 1) + " LIMIT 1";
}

std::string Sql::byRowid() const { return selectColumns() + " WHERE rowid = ?1"; }

// Leaves rowid out, so SQLite assigns the record number.
std::string Sql::insert() const {
  std::string names;
  std::string values;
  int i = 0;
  for (const auto& [name, type] : columns(layout_)) {
    names += (i > 0 ? ", " : "") + quoteIdentifier(name);
    values += (i > 0 ? ", ?" : "?") + std::to_string(i + 1);
    ++i;
  }
  return "INSERT INTO " + table_ + "(" + names + ") VALUES(" + values + ")";
}

// Parameters are numbered by column (as for insert()), so one binding serves every update.
std::string Sql::update(uint64_t changed) const {
  // Numbers may have gaps: changing fields 0 and 2 uses ?1 and ?3. SQLite accepts a value bound to
  // a skipped number below the highest, so a caller may bind each column regardless of the mask.
  std::string sets;
  auto set = [&](const std::string& name, int column) {
    sets += (sets.empty() ? "" : ", ") + quoteIdentifier(name) + " = ?" + std::to_string(column);
  };
  for (int i = 0; i < static_cast<int>(layout_.fields.size()); ++i) {
    if ((changed & (uint64_t{1} << i)) == 0) continue;
    const FieldDesc& f = layout_.fields[static_cast<size_t>(i)];
    set(std::string(f.name), columns_.field(i));
    // The key form has to change with its text, or the index would keep the record under its old
    // value.
    if (columns_.keyForm(i) > 0) set(keyFormColumn(f), columns_.keyForm(i));
  }
  if ((changed & kMemoBit) != 0 && columns_.memo > 0) set(std::string(layout_.memo.name), columns_.memo);
  // The record number follows the last column, so its parameter is the same for each mask.
  return "UPDATE " + table_ + " SET " + sets + " WHERE rowid = ?" + std::to_string(columns_.count() + 1);
}

std::string Sql::remove() const { return "DELETE FROM " + table_ + " WHERE rowid = ?1"; }

// SQLite stores no row count, so this walks the table or an index and costs more as the file
// grows.
std::string Sql::count() const { return "SELECT count(*) FROM " + table_; }

}  // namespace korv::schema
