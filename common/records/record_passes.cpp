// The record file's passes over many records: rewrites, deletes and counts by field values
// in one statement each, and the scans of a key's range.
#include <cassert>
#include <memory>

#include "common/records/key_form.h"
#include "common/records/key_range.h"
#include "common/records/record_route.h"
#include "common/values/text.h"

namespace korv {

namespace {

// The condition and parameters that select records by field values.
struct Selection {
  // Either empty or starting with " WHERE ", so it can be appended directly after a table name or
  // a SET list. An empty condition span therefore selects every record.
  std::string where;
  std::vector<SqlValue> parameters;
};

// Brings a given value to the kind of number the column holds, so that writes and comparisons use
// the same type. A double 3.7 for a Decimal field without decimals becomes the integer 3, cut
// towards zero; an integer 5 for a Decimal field with two decimals becomes 5.0. Text is clipped
// first.
SqlValue columnValue(const FieldDesc& field, const FieldValue& given) {
  if (const auto* text = std::get_if<std::string>(&given.value)) return std::string(clip(*text));
  if (const auto* number = std::get_if<double>(&given.value)) {
    if (field.type == FieldType::Real || (field.type == FieldType::Decimal && field.decimals > 0)) return *number;
    return static_cast<int64_t>(*number);
  }
  const int64_t number = std::get<int64_t>(given.value);
  if (field.type == FieldType::Real || (field.type == FieldType::Decimal && field.decimals > 0)) {
    return static_cast<double>(number);
  }
  return number;
}

// A number given for a text field is written out in decimal here, since keyForm works on text.
std::string textOf(const FieldValue& given) {
  if (const auto* text = std::get_if<std::string>(&given.value)) return *text;
  if (const auto* number = std::get_if<int64_t>(&given.value)) return std::to_string(*number);
  return std::to_string(std::get<double>(given.value));
}

// `byIndex` false: each column behind a unary plus, so no index serves the condition (a pass
// in record order).
Selection select(const Layout& layout, std::span<const FieldValue> where, int firstParameter, bool byIndex = true) {
  // Tells which fields have a stored key form column beside their own.
  const schema::Columns columns(layout);
  Selection selection;
  // The placeholder numbers start at firstParameter so that the condition can follow other
  // parameters in the same statement. Whoever combines them must append selection.parameters in
  // the same order, as runCounted binds by position.
  int parameter = firstParameter;
  for (const FieldValue& condition : where) {
    const FieldDesc& f = layout.fields[static_cast<size_t>(condition.field)];
    std::string column;
    // Numbers are compared as they are. Text is compared by key form on both sides, so two texts
    // with the same key form count as equal.
    if (!f.isText()) {
      column = quoteIdentifier(f.name);
      selection.parameters.push_back(columnValue(f, condition));
    } else {
      // Uses the stored key form column where the layout has one; otherwise the SQL function
      // korv_keyform computes it for each row looked at.
      column = columns.keyForm(condition.field) > 0 ? quoteIdentifier(schema::keyFormColumn(f))
                                                    : "korv_keyform(" + quoteIdentifier(f.name) + ")";
      selection.parameters.emplace_back(keyForm(textOf(condition)));
    }
    // With firstParameter 3, conditions on a and b give " WHERE a = ?3 AND b = ?4".
    selection.where +=
        std::string(selection.where.empty() ? " WHERE " : " AND ") + (byIndex ? "" : "+") + column + " = ?" + std::to_string(parameter++);
  }
  return selection;
}

// Runs a statement that yields either one number or a change count. On failure it leaves `changes`
// as it was.
Result runCounted(sqlite3* db, const std::string& sql, const std::vector<SqlValue>& parameters, int64_t* changes) {
  Statement stmt = prepare(db, sql);
  if (!stmt) return errorFromSqlite(sqlite3_errcode(db), db);
  for (size_t i = 0; i < parameters.size(); ++i) stmt.bind(static_cast<int>(i + 1), parameters[i]);
  // One step is enough: an UPDATE or DELETE does all its work in the first step, and a count query
  // has a single row.
  const int rc = stmt.step();
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) return errorFromSqlite(rc, db);
  // A row means a query, whose first column is the number. Without a row it was a write, and the
  // connection's change count is read before another statement can replace it.
  if (changes != nullptr) *changes = rc == SQLITE_ROW ? sqlite3_column_int64(stmt.get(), 0) : sqlite3_changes(db);
  return {};
}

}  // namespace

Result RecordFile::rewriteWhere(std::span<const FieldValue> where, std::span<const FieldValue> changes, RewriteCounts* counts,
                                OnClash clash) {
  if (reading()) return finish(ErrorCode::FileLocked);
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  assert(!changes.empty());
  if (!aroundRewrite_) return rewriteNow(where, changes, counts, clash);
  return finish(aroundRewrite_(where, changes, [&] { return rewriteNow(where, changes, counts, clash); }));
}

Result RecordFile::rewriteNow(std::span<const FieldValue> where, std::span<const FieldValue> changes, RewriteCounts* counts,
                              OnClash clash) {
  changed();
  const Layout& l = layout();
  const schema::Columns columns(l);
  Route& r = route();
  const std::string table = quoteIdentifier(r.schema) + "." + quoteIdentifier(l.prefix);

  std::string sets;
  std::vector<SqlValue> parameters;
  for (const FieldValue& change : changes) {
    const FieldDesc& f = l.fields[static_cast<size_t>(change.field)];
    parameters.push_back(columnValue(f, change));
    sets += (sets.empty() ? "" : ", ") + quoteIdentifier(f.name) + " = ?" + std::to_string(parameters.size());
    if (columns.keyForm(change.field) > 0) {
      parameters.emplace_back(keyForm(textOf(change)));
      sets += ", " + quoteIdentifier(schema::keyFormColumn(f)) + " = ?" + std::to_string(parameters.size());
    }
  }
  const Selection selection = select(l, where, static_cast<int>(parameters.size()) + 1);
  parameters.insert(parameters.end(), selection.parameters.begin(), selection.parameters.end());

  int64_t selected = 0;
  if (clash == OnClash::Keep) {
    const Selection counted = select(l, where, 1);
    if (Result result = runCounted(r.db, "SELECT count(*) FROM " + table + counted.where, counted.parameters, &selected); !result) {
      return finish(result);
    }
  }
  int64_t rewritten = 0;
  const std::string verb = clash == OnClash::Keep ? "UPDATE OR IGNORE " : "UPDATE ";
  if (Result result = runCounted(r.db, verb + table + " SET " + sets + selection.where, parameters, &rewritten); !result) {
    return finish(result);
  }
  if (counts != nullptr) *counts = {rewritten, clash == OnClash::Keep ? selected - rewritten : 0};
  return finish({});
}

// An empty `where` deletes every record. Matching none is no error; the count is then 0.
Result RecordFile::deleteWhere(std::span<const FieldValue> where, int64_t* count) {
  if (reading()) return finish(ErrorCode::FileLocked);
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  changed();
  Route& r = route();
  const Selection selection = select(layout(), where, 1);
  const std::string table = quoteIdentifier(r.schema) + "." + quoteIdentifier(layout().prefix);
  int64_t deleted = 0;
  if (Result result = runCounted(r.db, "DELETE FROM " + table + selection.where, selection.parameters, &deleted); !result) {
    return finish(result);
  }
  if (count != nullptr) *count = deleted;
  return finish({});
}

// Changes nothing, so unlike the rewriting and deleting passes it has no reading() check.
Result RecordFile::countWhere(std::span<const FieldValue> where, int64_t& count) {
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  Route& r = route();
  const Selection selection = select(layout(), where, 1);
  const std::string table = quoteIdentifier(r.schema) + "." + quoteIdentifier(layout().prefix);
  count = 0;
  return finish(runCounted(r.db, "SELECT COUNT(*) FROM " + table + selection.where, selection.parameters, &count));
}

// The rows refer to the file and load into its current record, so the file must outlive them.
// `words` says that the statement has one more column after the fields, the marked text.
RecordFile::Rows::Rows(RecordFile& file, std::unique_ptr<Statement> statement, std::vector<int> fields, bool words)
    : file_(file), statement_(std::move(statement)), fields_(std::move(fields)), words_(words) {}

RecordFile::Rows::Rows(Rows&&) noexcept = default;
RecordFile::Rows::~Rows() { end(); }

// The pass's statement reset (its read lock goes with it) and kept for the next pass of its
// kind on the connection the file is on now; finalized when that is another.
void RecordFile::Rows::end() {
  if (!statement_) return;
  statement_->reset();
  if (reusable_ && *statement_ && file_.isOpen()) {
    Route& r = file_.route();
    if (sqlite3_db_handle(statement_->get()) == r.db) {
      const char* text = sqlite3_sql(statement_->get());
      r.idlePasses[text == nullptr ? "" : text].push_back(std::move(statement_));
    }
  }
  statement_.reset();
}

bool RecordFile::Rows::next() {
  if (!statement_ || !*statement_) return false;
  const int rc = statement_->step();
  if (rc != SQLITE_ROW) {
    if (rc != SQLITE_DONE) status_ = file_.finish(errorFromSqlite(rc, file_.route().db));
    end();
    return false;
  }
  RecordFile& f = file_;
  f.record_.clear();
  for (size_t i = 0; i < fields_.size(); ++i) f.loadField(*statement_, static_cast<int>(i) + 1, fields_[i]);
  f.held_ = sqlite3_column_int64(statement_->get(), 0);
  f.fromFile_ = false;  // a part of the record only: nothing to rewrite from
  if (words_) {
    const int column = static_cast<int>(fields_.size()) + 1;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_->get(), column));
    const std::string_view utf8(text == nullptr ? "" : text, static_cast<size_t>(sqlite3_column_bytes(statement_->get(), column)));
    marked_.assign(utf8);
  }
  return true;
}

namespace {

// In record order a range costs every page of the file once, in order; in key order a page
// fetch a record, at random. Record order wins when the range is a tenth of a file too large
// for its pages to stay at hand: the charts of a location with 126,000 of 1,000,000 catches
// read in 0.31 s in record order against 0.63 s in key order, while at 100,000 catches key
// order is still the faster.
constexpr int64_t kLargeFile = 300'000;
constexpr int64_t kLargeShare = 10;

// The conditions of a range: its leading key values, and its next key part (the column
// `nextPart`) within [low, high].
Selection rangeSelection(const Layout& layout, std::span<const FieldValue> leading, const std::string& nextPart,
                         std::optional<RecordFile::NumberRange> within, bool byIndex) {
  Selection selection = select(layout, leading, 1, byIndex);
  if (within) {
    // Two leading values take ?1 and ?2, so the bounds become ?3 and ?4. BETWEEN includes both
    // bounds.
    const int next = static_cast<int>(selection.parameters.size()) + 1;
    selection.where += std::string(selection.where.empty() ? " WHERE " : " AND ") + (byIndex ? "" : "+") + nextPart + " BETWEEN ?" +
                       std::to_string(next) + " AND ?" + std::to_string(next + 1);
    selection.parameters.emplace_back(within->low);
    selection.parameters.emplace_back(within->high);
  }
  return selection;
}

// Whether a range is a large part of a large file (record order reads it faster).
Result largePartOfLargeFile(sqlite3* db, const std::string& table, const Layout& layout, std::span<const FieldValue> leading,
                            const std::string& nextPart, std::optional<RecordFile::NumberRange> within, bool& large) {
  large = false;
  int64_t records = 0;  // the highest rowid: as many records or a few more
  // SQLite finds the highest rowid at the end of the table without reading the rest; a full count
  // would have to walk it. An empty table gives 0.
  if (Result result = runCounted(db, "SELECT coalesce(max(rowid), 0) FROM " + table, {}, &records); !result) return result;
  // Passing the whole file as the range leaves only the size test to decide, which spares small
  // files the count below.
  if (!RecordFile::recordOrderReadsFaster(records, records)) return {};  // too small for it, whatever the range
  const Selection range = rangeSelection(layout, leading, nextPart, within, true);
  int64_t inRange = 0;
  if (Result result = runCounted(db, "SELECT count(*) FROM " + table + range.where, range.parameters, &inRange); !result) return result;
  large = RecordFile::recordOrderReadsFaster(inRange, records);
  return {};
}

}  // namespace

bool RecordFile::recordOrderReadsFaster(int64_t inRange, int64_t records) {
  // 126,000 of 1,000,000 gives 1,260,000, which reaches 1,000,000, so record order is chosen;
  // 99,999 gives 999,990 and stays in key order.
  return records > kLargeFile && inRange * kLargeShare >= records;
}

RecordFile::Rows RecordFile::rowsOf(KeyRef key, std::span<const FieldValue> leading, std::optional<NumberRange> within,
                                    std::span<const int> fields, RowOrder order) {
  std::vector<int> read(fields.begin(), fields.end());
  Rows rows(*this, nullptr, read, false);
  if (!isOpen()) {
    rows.status_ = finish(ErrorCode::FileNotOpen);
    return rows;
  }
  assert(static_cast<int>(leading.size()) + (within ? 1 : 0) <= keyParts(key.index));
  Route& r = route();
  const std::string table = quoteIdentifier(r.schema) + "." + quoteIdentifier(layout().prefix);
  const std::string nextPart = within ? r.sql.component(key.index, static_cast<int>(leading.size())) : "";
  bool recordOrder = order == RowOrder::Record;
  if (order == RowOrder::Fastest) {
    if (Result result = largePartOfLargeFile(r.db, table, layout(), leading, nextPart, within, recordOrder); !result) {
      rows.status_ = finish(result);
      return rows;
    }
  }
  std::string sql = "SELECT rowid";
  for (const int field : fields) sql += ", " + quoteIdentifier(layout().fields[static_cast<size_t>(field)].name);
  sql += " FROM " + table;
  // Record order asked for a range: the key finds the range's records, which are then read
  // in record order, a page at a time, instead of wherever the key's order leads. (Chosen by
  // Fastest, record order reads the whole file, passing over what lies outside the range.)
  const bool foundByKey = order == RowOrder::Record && (!leading.empty() || within);
  const Selection selection = rangeSelection(layout(), leading, nextPart, within, !recordOrder || foundByKey);
  if (foundByKey) {
    sql += " WHERE rowid IN (SELECT rowid FROM " + table + selection.where + ") ORDER BY ";
  } else {
    sql += selection.where + " ORDER BY ";
  }
  for (int i = 0; !recordOrder && i < keyParts(key.index); ++i) sql += r.sql.component(key.index, i) + ", ";
  sql += "rowid";
  std::unique_ptr<Statement> stmt = r.idlePass(sql);
  if (!stmt) stmt = std::make_unique<Statement>(prepare(r.db, sql));
  if (!*stmt) {
    rows.status_ = finish(errorFromSqlite(sqlite3_errcode(r.db), r.db));
    return rows;
  }
  for (size_t i = 0; i < selection.parameters.size(); ++i) stmt->bind(static_cast<int>(i + 1), selection.parameters[i]);
  rows.statement_ = std::move(stmt);
  rows.reusable_ = true;
  return rows;
}

RecordFile::Rows RecordFile::rowsWithWords(std::string_view query, std::span<const int> fields) {
  std::vector<int> read(fields.begin(), fields.end());
  Rows rows(*this, nullptr, read, true);
  // A file whose layout has no word fields has no words table to search, and reports
  // InvalidDataFile.
  if (!isOpen() || !layout().words.any()) {
    rows.status_ = finish(isOpen() ? ErrorCode::InvalidDataFile : ErrorCode::FileNotOpen);
    return rows;
  }
  Route& r = route();
  const std::string words = quoteIdentifier(schema::wordsTable(layout()));  // (its auxiliary functions take no alias)
  std::string sql = "SELECT r.rowid";
  for (const int field : fields) sql += ", r." + quoteIdentifier(layout().fields[static_cast<size_t>(field)].name);
  // The matches in the marked text stand between characters 1 and 2. The join relies on a words
  // row having the same rowid as its record.
  sql += ", highlight(" + words + ", 0, char(1), char(2)) FROM " + quoteIdentifier(r.schema) + "." + words + "(?1) JOIN " +
         quoteIdentifier(r.schema) + "." + quoteIdentifier(layout().prefix) + " r ON r.rowid = " + words + ".rowid ORDER BY " + words +
         ".rowid";
  auto stmt = std::make_unique<Statement>(prepare(r.db, sql));
  if (!*stmt) {
    rows.status_ = finish(errorFromSqlite(sqlite3_errcode(r.db), r.db));
    return rows;
  }
  // The query is read by the full-text engine only when the statement runs, so a malformed one
  // shows up as an error at the first next().
  stmt->bindText(1, query);
  rows.statement_ = std::move(stmt);
  return rows;
}

}  // namespace korv
