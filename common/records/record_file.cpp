#include "common/records/record_file.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "common/records/key_form.h"
#include "common/records/schema.h"
#include "common/records/sqlite_statement.h"
#include "common/runtime/cp437.h"
#include "common/runtime/text.h"

namespace korv {

// A connection, the schema name the file's table lives under there, and the statements
// prepared for the file on it.
struct RecordFile::Route {
  Route(sqlite3* connection, const Layout& layout, std::string schemaName)
      : db(connection), schema(std::move(schemaName)), sql(layout, schema) {}
  sqlite3* db;
  std::string schema;
  schema::Sql sql;
  std::unordered_map<uint32_t, Statement> statements;
  std::unordered_map<uint64_t, Statement> updates;
};

namespace {

enum StatementKind { kFirst, kFrom, kAfter, kEqual, kDuplicate, kByRowid, kInsert, kDelete, kCount, kExists };

// Statements are cached by what they do; a cursor's statements apart from those answered
// at once, so that a test such as eof() never disturbs a scan in progress.
uint32_t statementId(int kind, bool forward, int key, int parts, bool cursor) {
  assert(key >= -1 && key < 62 && parts >= 0 && parts < 8);
  return static_cast<uint32_t>(((((kind * 2 + (forward ? 1 : 0)) * 64 + (key + 1)) * 8 + parts) * 2) + (cursor ? 1 : 0));
}

Result errorFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return ErrorCode::FileNotFound;
    case EACCES:
    case EPERM: return ErrorCode::AccessDenied;
    case EMFILE:
    case ENFILE: return ErrorCode::TooManyOpenFiles;
    default: return ErrorCode::FileSystemError;
  }
}

std::string columnText(const Statement& statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), column));
  return text == nullptr ? std::string() : std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement.get(), column)));
}

// (name, sql) of every index made for the table (SQLite's own automatic ones aside).
std::vector<std::pair<std::string, std::string>> indexesOf(sqlite3* db, std::string_view table) {
  Statement indexes =
      prepare(db, "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL");
  indexes.bindText(1, table);
  std::vector<std::pair<std::string, std::string>> found;
  while (indexes.step() == SQLITE_ROW) found.emplace_back(columnText(indexes, 0), columnText(indexes, 1));
  return found;
}

void bindKeyValue(Statement& statement, int index, const KeyValue& value) {
  if (const auto* number = std::get_if<int64_t>(&value)) {
    sqlite3_bind_int64(statement.get(), index, *number);
  } else {
    statement.bindText(index, std::get<std::string>(value));
  }
}

KeyValue successor(const KeyValue& value) {
  if (const auto* number = std::get_if<int64_t>(&value)) return *number + 1;
  return keyFormSuccessor(std::get<std::string>(value));
}

// Page cache per file: the catches and trips get room for their key walks, the small
// reference files little; together they stay a few megabytes.
int cacheKibibytes(const Layout& layout) {
  if (layout.prefix == "DTL") return 2048;
  if (layout.prefix == "HDR") return 1024;
  return 256;
}

}  // namespace

RecordFile::RecordFile(const Layout& layout) : record_(layout) {
  const schema::Columns columns(layout);
  for (int i = 0; i < record_.fieldCount(); ++i) keyFormColumns_.push_back(columns.keyForm(i));
  keyFormFields_ = columns.keyFormFields;
  memoColumn_ = columns.memo;
  columnCount_ = columns.count();
  loadedBytes_ = std::string(record_.bytes());
  loadedMemo_ = std::string(record_.memo());
}

RecordFile::~RecordFile() { close(); }

Result RecordFile::open(const std::filesystem::path& directory) {
  if (isOpen()) return finish(ErrorCode::FileAlreadyOpen);
  path_ = std::filesystem::absolute(directory / std::string(fileName()));
  struct stat info {};
  if (::stat(path_.c_str(), &info) != 0) return finish(errorFromErrno(errno));
  if (!S_ISREG(info.st_mode)) return finish(ErrorCode::InvalidDataFile);

  const int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const Result error = errorFromSqlite(rc);
    close();
    return finish(error);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  registerFunctions(db_);
  execute(db_, "PRAGMA synchronous = FULL; PRAGMA cache_size = -" + std::to_string(cacheKibibytes(layout())));
  ownRoute_ = std::make_unique<Route>(db_, layout(), "main");
  position_ = {};
  cursor_ = {};
  held_ = 0;
  fromFile_ = false;

  Result result = info.st_size == 0 ? initialize() : Result();
  if (result) result = validate();
  if (!result && result.code() != ErrorCode::KeyFileMustBeRebuilt) close();
  return finish(result);
}

void RecordFile::close() {
  cursor_ = {};
  readingDepth_ = 0;
  transactionRoute_.reset();
  ownRoute_.reset();
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

Result RecordFile::initialize() {
  const Layout& l = layout();
  std::string sql = "BEGIN IMMEDIATE; PRAGMA application_id = " + std::to_string(schema::kApplicationId) +
                    "; PRAGMA user_version = " + std::to_string(schema::kSchemaVersion) + "; " +
                    schema::createTable(l) + ";";
  for (size_t key = 0; key < l.keys.size(); ++key) sql += schema::createIndex(l, static_cast<int>(key)) + ";";
  sql += "COMMIT;";
  const int rc = execute(db_, sql);
  if (rc != SQLITE_OK) execute(db_, "ROLLBACK");
  return errorFromSqlite(rc);
}

Result RecordFile::validate() {
  const Layout& l = layout();
  Statement appId = prepare(db_, "PRAGMA application_id");
  const int rc = appId ? appId.step() : sqlite3_errcode(db_);
  if (rc != SQLITE_ROW) return errorFromSqlite(rc);
  if (sqlite3_column_int(appId.get(), 0) != schema::kApplicationId) return ErrorCode::InvalidDataFile;

  // The table must hold exactly the layout's columns, in order; a file of the first schema
  // lacks the key-form columns, which the rebuild of its keys adds.
  Statement tableInfo = prepare(db_, "PRAGMA table_info(" + quoteIdentifier(l.prefix) + ")");
  std::vector<std::pair<std::string, std::string>> columns;
  while (tableInfo.step() == SQLITE_ROW) columns.emplace_back(columnText(tableInfo, 1), columnText(tableInfo, 2));
  if (columns == schema::firstSchemaColumns(l)) return ErrorCode::KeyFileMustBeRebuilt;
  if (columns != schema::columns(l)) return ErrorCode::InvalidDataFile;

  // Every key must have its index as this layout defines it, and no other index may exist.
  const auto indexes = indexesOf(db_, l.prefix);
  if (indexes.size() != l.keys.size()) return ErrorCode::KeyFileMustBeRebuilt;
  for (size_t key = 0; key < l.keys.size(); ++key) {
    const std::pair wanted{schema::indexName(l, static_cast<int>(key)), schema::createIndex(l, static_cast<int>(key))};
    if (std::find(indexes.begin(), indexes.end(), wanted) == indexes.end()) return ErrorCode::KeyFileMustBeRebuilt;
  }
  return {};
}

// Rebuilding the keys: the key-form columns are added where the file lacks them and
// computed afresh for every record, and every index is made again; all in one transaction.
Result RecordFile::build() {
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  if (inTransaction() || reading()) return finish(ErrorCode::FileLocked);
  const Layout& l = layout();
  endScan();
  ownRoute_->statements.clear();
  ownRoute_->updates.clear();
  registerFirstSchemaCollation(db_);  // indexes of the first schema name it

  std::vector<std::string> present;
  {
    Statement tableInfo = prepare(db_, "PRAGMA table_info(" + quoteIdentifier(l.prefix) + ")");
    while (tableInfo.step() == SQLITE_ROW) present.push_back(columnText(tableInfo, 1));
  }
  std::string sql = "BEGIN IMMEDIATE;";
  for (const auto& [name, definition] : indexesOf(db_, l.prefix)) sql += "DROP INDEX " + quoteIdentifier(name) + ";";
  std::string forms;
  for (int field : schema::Columns(l).keyFormFields) {
    const FieldDesc& f = l.fields[static_cast<size_t>(field)];
    const std::string column = schema::keyFormColumn(f);
    if (std::find(present.begin(), present.end(), column) == present.end()) {
      sql += "ALTER TABLE " + quoteIdentifier(l.prefix) + " ADD COLUMN " + quoteIdentifier(column) + " TEXT;";
    }
    forms += (forms.empty() ? "" : ", ") + quoteIdentifier(column) + " = korv_keyform(" + quoteIdentifier(f.name) + ")";
  }
  if (!forms.empty()) sql += "UPDATE " + quoteIdentifier(l.prefix) + " SET " + forms + ";";
  for (size_t key = 0; key < l.keys.size(); ++key) sql += schema::createIndex(l, static_cast<int>(key)) + ";";
  sql += "PRAGMA user_version = " + std::to_string(schema::kSchemaVersion) + "; COMMIT;";
  const int rc = execute(db_, sql);
  if (rc != SQLITE_OK) execute(db_, "ROLLBACK");
  changed();
  return finish(errorFromSqlite(rc));
}

RecordFile::Route& RecordFile::route() { return transactionRoute_ ? *transactionRoute_ : *ownRoute_; }

void RecordFile::routeThrough(sqlite3* connection, const std::string& schemaName) {
  endScan();
  transactionRoute_ = std::make_unique<Route>(connection, layout(), schemaName);
}

void RecordFile::endRoute() {
  endScan();
  transactionRoute_.reset();
}

int RecordFile::keyParts(int key) const { return key < 0 ? 0 : layout().keys[static_cast<size_t>(key)].count; }

void RecordFile::changed() {
  endScan();
  ++generation_;
}

Statement* RecordFile::statement(int kind, bool forward, int key, int parts, bool cursor) {
  Route& r = route();
  const uint32_t id = statementId(kind, forward, key, parts, cursor);
  if (auto it = r.statements.find(id); it != r.statements.end()) return &it->second;
  std::string text;
  switch (kind) {
    case kFirst: text = r.sql.first(key, forward); break;
    case kFrom: text = r.sql.from(key, parts, forward); break;
    case kAfter: text = r.sql.after(key, forward); break;
    case kEqual: text = r.sql.equal(key); break;
    case kDuplicate: text = r.sql.duplicate(key); break;
    case kByRowid: text = r.sql.byRowid(); break;
    case kInsert: text = r.sql.insert(); break;
    case kDelete: text = r.sql.remove(); break;
    case kCount: text = r.sql.count(); break;
    case kExists: text = "SELECT 1 FROM " + quoteIdentifier(r.schema) + "." + quoteIdentifier(layout().prefix) +
                         " WHERE rowid = ?1";
      break;
  }
  Statement prepared = prepare(r.db, text, true);
  if (!prepared) {
    stepError_ = errorFromSqlite(sqlite3_errcode(r.db));
    if (stepError_.ok()) stepError_ = ErrorCode::FileSystemError;
    return nullptr;
  }
  return &r.statements.emplace(id, std::move(prepared)).first->second;
}

Statement* RecordFile::updateStatement(uint64_t changedFields) {
  Route& r = route();
  if (auto it = r.updates.find(changedFields); it != r.updates.end()) return &it->second;
  Statement prepared = prepare(r.db, r.sql.update(changedFields), true);
  if (!prepared) {
    stepError_ = errorFromSqlite(sqlite3_errcode(r.db));
    return nullptr;
  }
  return &r.updates.emplace(changedFields, std::move(prepared)).first->second;
}

KeyValue RecordFile::keyValue(int field) const {
  if (record_.field(field).isText()) return keyForm(record_.text(field));
  return record_.integer(field);
}

std::vector<KeyValue> RecordFile::keyValuesFromBuffer(int key) const {
  std::vector<KeyValue> values;
  const KeyDesc& k = layout().keys[static_cast<size_t>(key)];
  for (int i = 0; i < k.count; ++i) values.push_back(keyValue(k.components[static_cast<size_t>(i)]));
  return values;
}

std::vector<KeyValue> RecordFile::keyValuesOfRow(const Statement& stmt, int key) const {
  std::vector<KeyValue> values;
  keyValuesOfRow(stmt, key, values);
  return values;
}

void RecordFile::keyValuesOfRow(const Statement& stmt, int key, std::vector<KeyValue>& values) const {
  if (key < 0) {
    values.clear();
    return;
  }
  const KeyDesc& k = layout().keys[static_cast<size_t>(key)];
  values.resize(static_cast<size_t>(k.count));
  for (int i = 0; i < k.count; ++i) {
    const int field = k.components[static_cast<size_t>(i)];
    const int keyFormColumn = keyFormColumns_[static_cast<size_t>(field)];
    KeyValue& value = values[static_cast<size_t>(i)];
    if (keyFormColumn > 0) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), keyFormColumn));
      const std::string_view stored(text == nullptr ? "" : text, static_cast<size_t>(sqlite3_column_bytes(stmt.get(), keyFormColumn)));
      if (auto* held = std::get_if<std::string>(&value)) {
        held->assign(stored);
      } else {
        value = std::string(stored);
      }
    } else {
      value = static_cast<int64_t>(sqlite3_column_int64(stmt.get(), field + 1));
    }
  }
}

// Parameters are numbered by column: field i is ?(i+1), the memo and the key forms follow.
void RecordFile::bindColumn(Statement& stmt, int column, int index) const {
  const FieldDesc& f = record_.field(index);
  switch (f.type) {
    case FieldType::String: stmt.bindText(column, cp437::toUtf8(clip(record_.text(index)))); break;
    case FieldType::Real: sqlite3_bind_double(stmt.get(), column, record_.number(index)); break;
    case FieldType::Decimal:
      if (f.decimals == 0) {
        sqlite3_bind_int64(stmt.get(), column, record_.integer(index));
      } else {
        sqlite3_bind_double(stmt.get(), column, record_.number(index));
      }
      break;
    default: sqlite3_bind_int64(stmt.get(), column, record_.integer(index)); break;
  }
}

void RecordFile::bindKeyForm(Statement& stmt, int column, int index) const {
  stmt.bindText(column, keyForm(record_.text(index)));
}

void RecordFile::loadField(const Statement& stmt, int column, int i) {
  sqlite3_stmt* s = stmt.get();
  const FieldDesc& f = record_.field(i);
  switch (f.type) {
    case FieldType::String: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
      const std::string_view stored(text == nullptr ? "" : text, static_cast<size_t>(sqlite3_column_bytes(s, column)));
      if (cp437::isPrintableAscii(stored)) {
        record_.setText(i, stored);  // the common case, without a converted copy
      } else {
        record_.setText(i, cp437::fromUtf8(stored));
      }
      break;
    }
    case FieldType::Real: record_.setNumber(i, sqlite3_column_double(s, column)); break;
    case FieldType::Decimal:
      if (f.decimals == 0) {
        record_.setInteger(i, sqlite3_column_int64(s, column));
      } else {
        record_.setNumber(i, sqlite3_column_double(s, column));
      }
      break;
    default: record_.setInteger(i, sqlite3_column_int64(s, column)); break;
  }
}

void RecordFile::loadRow(const Statement& stmt) {
  sqlite3_stmt* s = stmt.get();
  for (int i = 0; i < record_.fieldCount(); ++i) loadField(stmt, i + 1, i);
  if (layout().memo.size > 0) {
    const int column = record_.fieldCount() + 1;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    const auto size = static_cast<size_t>(sqlite3_column_bytes(s, column));
    record_.setMemo(text == nullptr ? std::string() : cp437::fromUtf8({text, size}));
  }
  held_ = sqlite3_column_int64(s, 0);
  fromFile_ = true;
  loadedBytes_.assign(record_.bytes());
  loadedMemo_.assign(record_.memo());
}

RecordFile::SavedState RecordFile::saveState() const {
  SavedState state;
  state.bytes = std::string(record_.bytes());
  state.memo = std::string(record_.memo());
  state.loadedBytes = loadedBytes_;
  state.loadedMemo = loadedMemo_;
  state.held = held_;
  state.fromFile = fromFile_;
  state.key = position_.key;
  state.at = static_cast<int>(position_.at);
  state.values = position_.values;
  state.rowid = position_.rowid;
  return state;
}

void RecordFile::restoreState(const SavedState& state) {
  endScan();
  record_.setBytes(state.bytes);
  record_.setMemo(state.memo);
  loadedBytes_ = state.loadedBytes;
  loadedMemo_ = state.loadedMemo;
  held_ = state.held;
  fromFile_ = state.fromFile;
  position_ = Position{state.key, static_cast<At>(state.at), state.values, state.rowid};
}

void RecordFile::restoreStanding(const SavedState& state) {
  endScan();
  loadedBytes_ = state.loadedBytes;
  loadedMemo_ = state.loadedMemo;
  held_ = state.held;
  fromFile_ = state.fromFile;
  position_ = Position{state.key, static_cast<At>(state.at), state.values, state.rowid};
}

void RecordFile::clear() {
  record_.clear();
  fromFile_ = false;
}

void RecordFile::endScan() {
  if (cursor_.statement != nullptr) cursor_.statement->reset();
  cursor_ = {};
}

void RecordFile::set(KeyRef key) {
  endScan();
  position_ = Position{key.index, At::Start, {}, 0};
}

void RecordFile::setAt(KeyRef key) { setAt(key, keyParts(key.index)); }

void RecordFile::setAt(KeyRef key, int parts) {
  endScan();
  std::vector<KeyValue> values = keyValuesFromBuffer(key.index);
  values.resize(static_cast<size_t>(std::clamp(parts, 1, keyParts(key.index))));
  position_ = Position{key.index, At::Value, std::move(values), 0};
}

void RecordFile::setAt(KeyRef key, const Bookmark& mark, int parts) {
  endScan();
  std::vector<KeyValue> values = mark.values;
  values.resize(static_cast<size_t>(std::clamp(parts, 1, keyParts(key.index))));
  position_ = Position{key.index, At::Value, std::move(values), 0};
}

void RecordFile::setBefore(KeyRef key, const Bookmark& mark) {
  endScan();
  position_ = Position{key.index, At::Before, mark.values, mark.pointer};
}

void RecordFile::setAfter(KeyRef key, const Bookmark& mark) {
  endScan();
  position_ = Position{key.index, At::After, mark.values, mark.pointer};
}

void RecordFile::set() {
  endScan();
  position_ = Position{};
}

Bookmark RecordFile::bookmark(KeyRef key) const { return {keyValuesFromBuffer(key.index), fromFile_ ? held_ : 0}; }

bool RecordFile::samePrefix(const Bookmark& a, const Bookmark& b, int parts) {
  if (static_cast<size_t>(parts) > a.values.size() || static_cast<size_t>(parts) > b.values.size()) return false;
  return std::equal(a.values.begin(), a.values.begin() + parts, b.values.begin());
}

bool RecordFile::positionWithin(const Bookmark& range, int parts) const {
  const std::vector<KeyValue>& at = position_.values;
  if (static_cast<size_t>(parts) > range.values.size() || static_cast<size_t>(parts) > at.size()) return false;
  return std::equal(range.values.begin(), range.values.begin() + parts, at.begin());
}

// The statement that reads from the position in one direction, bound; nullptr on a fault.
Statement* RecordFile::positionStatement(bool forward, bool forCursor) {
  const Position& p = position_;
  const int parts = static_cast<int>(p.values.size());
  Statement* stmt = nullptr;
  switch (p.at) {
    case At::Start: stmt = statement(kFirst, forward, p.key, 0, forCursor); break;
    case At::Value: stmt = statement(kFrom, forward, p.key, parts, forCursor); break;
    case At::Before:
    case At::After: stmt = statement(kAfter, forward, p.key, 0, forCursor); break;
  }
  if (stmt == nullptr || p.at == At::Start) return stmt;
  int index = 1;
  if (p.at == At::Value || p.key >= 0) {
    for (const KeyValue& value : p.values) bindKeyValue(*stmt, index++, value);
  }
  if (p.at == At::Value) return stmt;
  // Before an entry, NEXT reads the entry itself: one record number lower is the bound.
  sqlite3_bind_int64(stmt->get(), index++, p.at == At::Before && forward ? p.rowid - 1 : p.rowid);
  if (forward && p.key >= 0) {
    for (size_t i = 0; i < p.values.size(); ++i) {
      bindKeyValue(*stmt, index++, i + 1 == p.values.size() ? successor(p.values[i]) : p.values[i]);
    }
  }
  return stmt;
}

bool RecordFile::passes(const Statement& stmt, std::span<const FieldValue> sieve) const {
  for (const FieldValue& wanted : sieve) {
    const int column = wanted.field + 1;
    if (const auto* text = std::get_if<std::string>(&wanted.value)) {
      const auto* stored = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), column));
      const std::string_view utf8(stored == nullptr ? "" : stored, static_cast<size_t>(sqlite3_column_bytes(stmt.get(), column)));
      const bool same = cp437::isPrintableAscii(utf8) ? sameKeyForm(utf8, *text) : sameKeyForm(cp437::fromUtf8(utf8), *text);
      if (!same) return false;
    } else if (const auto* number = std::get_if<int64_t>(&wanted.value)) {
      if (sqlite3_column_int64(stmt.get(), column) != *number) return false;
    } else if (sqlite3_column_double(stmt.get(), column) != std::get<double>(wanted.value)) {
      return false;
    }
  }
  return true;
}

Result RecordFile::step(bool forward, bool load, std::span<const FieldValue> sieve) {
  if (!isOpen()) return ErrorCode::FileNotOpen;
  const bool continuing = cursor_.statement != nullptr && cursor_.forward == forward && cursor_.key == position_.key &&
                          cursor_.generation == generation_ && position_.at == At::After;
  if (!continuing) {
    endScan();
    Statement* opened = positionStatement(forward, true);
    if (opened == nullptr) return stepError_;
    cursor_ = Cursor{opened, position_.key, forward, generation_};
  }
  Statement& stmt = *cursor_.statement;
  int rc = stmt.step();
  while (rc == SQLITE_ROW && !passes(stmt, sieve)) rc = stmt.step();
  if (rc != SQLITE_ROW) {
    endScan();
    if (rc == SQLITE_DONE) return Result::end(ErrorCode::RecordNotAvailable);
    return errorFromSqlite(rc);
  }
  if (load) loadRow(stmt);
  position_.at = At::After;
  keyValuesOfRow(stmt, position_.key, position_.values);  // in place: a long run of reads allocates nothing here
  position_.rowid = sqlite3_column_int64(stmt.get(), 0);
  return {};
}

Result RecordFile::next() { return finish(step(true, true)); }
Result RecordFile::previous() { return finish(step(false, true)); }
Result RecordFile::next(std::span<const FieldValue> sieve) { return finish(step(true, true, sieve)); }
Result RecordFile::previous(std::span<const FieldValue> sieve) { return finish(step(false, true, sieve)); }

Result RecordFile::skip(int count) {
  const bool forward = count >= 0;
  for (int i = 0; i < std::abs(count); ++i) {
    if (Result result = step(forward, false); !result) return finish(result);
  }
  return finish({});
}

// Whether a record lies beyond the position, asked without moving and without disturbing
// a scan in progress (the cursor's statements are apart from these).
bool RecordFile::peek(bool forward) {
  if (!isOpen()) return false;
  Statement* stmt = positionStatement(forward, false);
  if (stmt == nullptr) return false;
  StatementUse use(*stmt);
  return stmt->step() == SQLITE_ROW;
}

bool RecordFile::eof() { return !peek(true); }
bool RecordFile::bof() { return !peek(false); }

Result RecordFile::beginReading() {
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  if (inTransaction()) return finish(ErrorCode::FileLocked);
  if (readingDepth_ == 0) {
    const int rc = execute(db_, "BEGIN DEFERRED");
    if (rc != SQLITE_OK) return finish(errorFromSqlite(rc));
  }
  ++readingDepth_;
  return finish({});
}

void RecordFile::endReading() {
  if (readingDepth_ == 0 || --readingDepth_ > 0) return;
  // A read-only transaction commits even with a scan still open on it; should it not, the
  // rollback ends it all the same.
  if (execute(db_, "COMMIT") != SQLITE_OK) execute(db_, "ROLLBACK");
}

void RecordFile::setFields(std::span<const FieldValue> values) {
  for (const FieldValue& value : values) {
    if (const auto* text = std::get_if<std::string>(&value.value)) {
      record_.setText(value.field, *text);
    } else if (const auto* number = std::get_if<int64_t>(&value.value)) {
      record_.setInteger(value.field, *number);
    } else {
      record_.setNumber(value.field, std::get<double>(value.value));
    }
  }
}

Result RecordFile::find(KeyRef key, std::span<const FieldValue> values) {
  clear();
  setFields(values);
  return get(key);
}

Result RecordFile::get(KeyRef key) {
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  Statement* stmt = statement(kEqual, true, key.index, 0, false);
  if (stmt == nullptr) return finish(stepError_);
  StatementUse use(*stmt);
  int index = 1;
  for (const KeyValue& value : keyValuesFromBuffer(key.index)) bindKeyValue(*stmt, index++, value);
  const int rc = stmt->step();
  if (rc == SQLITE_DONE) return finish(Result::end(ErrorCode::RecordNotFound));
  if (rc != SQLITE_ROW) return finish(errorFromSqlite(rc));
  loadRow(*stmt);
  return finish({});
}

Result RecordFile::get(RecordPointer pointer) {
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  Statement* stmt = statement(kByRowid, true, -1, 0, false);
  if (stmt == nullptr) return finish(stepError_);
  StatementUse use(*stmt);
  sqlite3_bind_int64(stmt->get(), 1, pointer);
  const int rc = stmt->step();
  if (rc == SQLITE_DONE) return finish(Result::end(ErrorCode::RecordNotFound));
  if (rc != SQLITE_ROW) return finish(errorFromSqlite(rc));
  loadRow(*stmt);
  return finish({});
}

int64_t RecordFile::records() {
  Statement* stmt = isOpen() ? statement(kCount, true, -1, 0, false) : nullptr;
  if (stmt == nullptr) return 0;
  StatementUse use(*stmt);
  return stmt->step() == SQLITE_ROW ? sqlite3_column_int64(stmt->get(), 0) : 0;
}

bool RecordFile::duplicate(KeyRef key) {
  if (!isOpen()) return false;
  Statement* stmt = statement(kDuplicate, true, key.index, 0, false);
  if (stmt == nullptr) return false;
  StatementUse use(*stmt);
  int index = 1;
  for (const KeyValue& value : keyValuesFromBuffer(key.index)) bindKeyValue(*stmt, index++, value);
  sqlite3_bind_int64(stmt->get(), index, fromFile_ ? held_ : 0);
  return stmt->step() == SQLITE_ROW;
}

Result RecordFile::add() {
  if (reading()) return finish(ErrorCode::FileLocked);
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  changed();
  Statement* stmt = statement(kInsert, true, -1, 0, false);
  if (stmt == nullptr) return finish(stepError_);
  StatementUse use(*stmt);
  for (int i = 0; i < record_.fieldCount(); ++i) bindColumn(*stmt, i + 1, i);
  if (memoColumn_ > 0) stmt->bindText(memoColumn_, cp437::toUtf8(clip(record_.memo())));
  for (int field : keyFormFields_) bindKeyForm(*stmt, keyFormColumns_[static_cast<size_t>(field)], field);
  const int rc = stmt->step();
  if (rc != SQLITE_DONE) return finish(errorFromSqlite(rc));
  held_ = sqlite3_last_insert_rowid(route().db);
  fromFile_ = true;
  loadedBytes_.assign(record_.bytes());
  loadedMemo_.assign(record_.memo());
  return finish({});
}

Result RecordFile::put() {
  if (reading()) return finish(ErrorCode::FileLocked);
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  if (held_ == 0) return finish(ErrorCode::RecordNotAvailable);
  changed();
  // Only the fields that differ from the record on file are set, so indexes over fields
  // that did not change are left alone.
  uint64_t changedFields = 0;
  for (int i = 0; i < record_.fieldCount(); ++i) {
    if (record_.fieldBytes(i) != record_.fieldBytes(loadedBytes_, i)) changedFields |= uint64_t{1} << i;
  }
  if (layout().memo.size > 0 && record_.memo() != loadedMemo_) changedFields |= schema::kMemoBit;

  int rc = SQLITE_DONE;
  if (changedFields == 0) {
    Statement* exists = statement(kExists, true, -1, 0, false);
    if (exists == nullptr) return finish(stepError_);
    StatementUse use(*exists);
    sqlite3_bind_int64(exists->get(), 1, held_);
    rc = exists->step();
    if (rc == SQLITE_DONE) return finish(ErrorCode::RecordNotAvailable);
    if (rc != SQLITE_ROW) return finish(errorFromSqlite(rc));
  } else {
    Statement* stmt = updateStatement(changedFields);
    if (stmt == nullptr) return finish(stepError_);
    StatementUse use(*stmt);
    for (int i = 0; i < record_.fieldCount(); ++i) {
      if ((changedFields & (uint64_t{1} << i)) == 0) continue;
      bindColumn(*stmt, i + 1, i);
      if (keyFormColumns_[static_cast<size_t>(i)] > 0) bindKeyForm(*stmt, keyFormColumns_[static_cast<size_t>(i)], i);
    }
    if ((changedFields & schema::kMemoBit) != 0) stmt->bindText(memoColumn_, cp437::toUtf8(clip(record_.memo())));
    sqlite3_bind_int64(stmt->get(), columnCount_ + 1, held_);
    rc = stmt->step();
    if (rc != SQLITE_DONE) return finish(errorFromSqlite(rc));
    if (sqlite3_changes(route().db) == 0) return finish(ErrorCode::RecordNotAvailable);
  }
  fromFile_ = true;
  loadedBytes_.assign(record_.bytes());
  loadedMemo_.assign(record_.memo());
  return finish({});
}

Result RecordFile::erase() {
  if (reading()) return finish(ErrorCode::FileLocked);
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  if (held_ == 0) return finish(ErrorCode::RecordNotAvailable);
  changed();
  Statement* stmt = statement(kDelete, true, -1, 0, false);
  if (stmt == nullptr) return finish(stepError_);
  StatementUse use(*stmt);
  sqlite3_bind_int64(stmt->get(), 1, held_);
  const int rc = stmt->step();
  if (rc != SQLITE_DONE) return finish(errorFromSqlite(rc));
  if (sqlite3_changes(route().db) == 0) return finish(ErrorCode::RecordNotAvailable);
  held_ = 0;
  fromFile_ = false;
  return finish({});
}

namespace {

// The condition and parameters that select records by field values.
struct Selection {
  std::string where;
  std::vector<SqlValue> parameters;
};

SqlValue columnValue(const FieldDesc& field, const FieldValue& given) {
  if (const auto* text = std::get_if<std::string>(&given.value)) return cp437::toUtf8(clip(*text));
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

std::string textOf(const FieldValue& given) {
  if (const auto* text = std::get_if<std::string>(&given.value)) return *text;
  if (const auto* number = std::get_if<int64_t>(&given.value)) return std::to_string(*number);
  return std::to_string(std::get<double>(given.value));
}

Selection select(const Layout& layout, std::span<const FieldValue> where, int firstParameter) {
  const schema::Columns columns(layout);
  Selection selection;
  int parameter = firstParameter;
  for (const FieldValue& condition : where) {
    const FieldDesc& f = layout.fields[static_cast<size_t>(condition.field)];
    std::string column;
    if (!f.isText()) {
      column = quoteIdentifier(f.name);
      selection.parameters.push_back(columnValue(f, condition));
    } else {
      column = columns.keyForm(condition.field) > 0 ? quoteIdentifier(schema::keyFormColumn(f))
                                                   : "korv_keyform(" + quoteIdentifier(f.name) + ")";
      selection.parameters.emplace_back(keyForm(textOf(condition)));
    }
    selection.where += (selection.where.empty() ? " WHERE " : " AND ") + column + " = ?" + std::to_string(parameter++);
  }
  return selection;
}

Result runCounted(sqlite3* db, const std::string& sql, const std::vector<SqlValue>& parameters, int64_t* changes) {
  Statement stmt = prepare(db, sql);
  if (!stmt) return errorFromSqlite(sqlite3_errcode(db));
  for (size_t i = 0; i < parameters.size(); ++i) stmt.bind(static_cast<int>(i + 1), parameters[i]);
  const int rc = stmt.step();
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) return errorFromSqlite(rc);
  if (changes != nullptr) *changes = rc == SQLITE_ROW ? sqlite3_column_int64(stmt.get(), 0) : sqlite3_changes(db);
  return {};
}

}  // namespace

Result RecordFile::rewriteWhere(std::span<const FieldValue> where, std::span<const FieldValue> changes,
                                RewriteCounts* counts, OnClash clash) {
  if (reading()) return finish(ErrorCode::FileLocked);
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  assert(!changes.empty());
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
    if (Result result = runCounted(r.db, "SELECT count(*) FROM " + table + counted.where, counted.parameters, &selected);
        !result) {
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

Result RecordFile::countWhere(std::span<const FieldValue> where, int64_t& count) {
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  Route& r = route();
  const Selection selection = select(layout(), where, 1);
  const std::string table = quoteIdentifier(r.schema) + "." + quoteIdentifier(layout().prefix);
  count = 0;
  return finish(runCounted(r.db, "SELECT COUNT(*) FROM " + table + selection.where, selection.parameters, &count));
}

Result RecordFile::scan(KeyRef key, std::span<const FieldValue> leading, const std::function<bool()>& visit) {
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  const SavedState saved = saveState();
  const int parts = static_cast<int>(leading.size());
  assert(parts >= 1 && parts <= keyParts(key.index));
  setFields(leading);
  const Bookmark range = bookmark(key);
  setAt(key, parts);
  Result result;
  while ((result = step(true, true)) && positionWithin(range, parts)) {
    if (!visit()) break;
  }
  restoreState(saved);
  return finish(result.end() ? Result() : result);
}

Result RecordFile::scanFields(KeyRef key, std::span<const FieldValue> leading, std::optional<NumberRange> within,
                              std::span<const int> fields, const std::function<bool()>& visit) {
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  const int parts = static_cast<int>(leading.size());
  assert(parts >= 1 && parts + (within ? 1 : 0) <= keyParts(key.index));
  Route& r = route();
  std::string sql = "SELECT rowid";
  for (const int field : fields) sql += ", " + quoteIdentifier(layout().fields[static_cast<size_t>(field)].name);
  sql += " FROM " + quoteIdentifier(r.schema) + "." + quoteIdentifier(layout().prefix);
  Selection selection = select(layout(), leading, 1);
  sql += selection.where;
  if (within) {
    const int next = static_cast<int>(selection.parameters.size()) + 1;
    sql += " AND " + r.sql.component(key.index, parts) + " BETWEEN ?" + std::to_string(next) + " AND ?" + std::to_string(next + 1);
    selection.parameters.emplace_back(within->low);
    selection.parameters.emplace_back(within->high);
  }
  sql += " ORDER BY ";
  for (int i = 0; i < keyParts(key.index); ++i) sql += r.sql.component(key.index, i) + ", ";
  sql += "rowid";

  Statement stmt = prepare(r.db, sql);
  if (!stmt) return finish(errorFromSqlite(sqlite3_errcode(r.db)));
  for (size_t i = 0; i < selection.parameters.size(); ++i) stmt.bind(static_cast<int>(i + 1), selection.parameters[i]);
  const SavedState saved = saveState();
  record_.clear();
  int rc = SQLITE_ROW;
  while ((rc = stmt.step()) == SQLITE_ROW) {
    for (size_t i = 0; i < fields.size(); ++i) loadField(stmt, static_cast<int>(i) + 1, fields[i]);
    held_ = sqlite3_column_int64(stmt.get(), 0);
    fromFile_ = false;  // a part of the record only: nothing to rewrite from
    if (!visit()) {
      rc = SQLITE_DONE;
      break;
    }
  }
  restoreState(saved);
  return finish(rc == SQLITE_DONE ? Result() : errorFromSqlite(rc));
}

RecordFile::BackupOutcome RecordFile::backUpTo(const std::filesystem::path& directory, const std::function<bool()>& keepGoing,
                                                int pagesPerStep) {
  BackupOutcome outcome;
  if (!isOpen()) {
    outcome.why = std::string(errorText(ErrorCode::FileNotOpen));
    return outcome;
  }
  endScan();
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path staging = directory / ".korv-backup";
  // A link or file planted under the staging name is removed, never followed.
  if (fs::is_symlink(fs::symlink_status(staging, ec)) || (fs::exists(staging, ec) && !fs::is_directory(staging, ec))) {
    fs::remove(staging, ec);
  }
  const fs::path staged = staging / std::string(fileName());
  auto removeStaged = [&] {
    std::error_code ignored;
    fs::remove(staged, ignored);
    fs::remove(fs::path(staged.string() + "-journal"), ignored);
    fs::remove(staging, ignored);  // only when empty
  };
  removeStaged();  // what a copy cut short left there
  // Private while it is written: the copy takes the file's own permissions only when whole.
  if (::mkdir(staging.c_str(), 0700) != 0 && errno != EEXIST) {
    outcome.why = std::strerror(errno);
    return outcome;
  }

  // The copy: SQLite's online backup, a chunk of pages at a time.
  sqlite3* copy = nullptr;
  int rc = sqlite3_open_v2(staged.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (rc == SQLITE_OK) rc = execute(copy, "PRAGMA synchronous = FULL");
  if (rc == SQLITE_OK) {
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, "main");
    if (backup == nullptr) {
      rc = sqlite3_errcode(copy);
    } else {
      do {
        rc = sqlite3_backup_step(backup, pagesPerStep);
        if (rc == SQLITE_OK && !keepGoing()) outcome.abandoned = true;
      } while (rc == SQLITE_OK && !outcome.abandoned);
      const int finished = sqlite3_backup_finish(backup);
      if (rc == SQLITE_DONE) rc = finished;
    }
  }
  std::string why = rc == SQLITE_OK ? std::string() : std::string(sqlite3_errstr(rc));
  // The check: the copy's own integrity.
  if (why.empty() && !outcome.abandoned) {
    Statement check = prepare(copy, "PRAGMA integrity_check");
    const unsigned char* answer = check && check.step() == SQLITE_ROW ? sqlite3_column_text(check.get(), 0) : nullptr;
    const bool whole = answer != nullptr && std::strcmp(reinterpret_cast<const char*>(answer), "ok") == 0;
    if (!whole) why = "the copy failed its integrity check";
  }
  sqlite3_close_v2(copy);
  // ... and that it opens as this data file, with as many records.
  if (why.empty() && !outcome.abandoned) {
    RecordFile reopened(layout());
    const Result opened = reopened.open(staging);
    if (!opened) {
      why = std::string(opened.text());
    } else if (reopened.records() != records()) {
      why = "the copy does not hold every record";
    }
  }
  // Given the data file's own permissions (a private log stays private in its backup),
  // flushed, then put in place in one step; the directory entry flushed too.
  if (why.empty() && !outcome.abandoned) {
    struct stat source {};
    const int fd = ::open(staged.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 || ::stat(path_.c_str(), &source) != 0 || ::fchmod(fd, source.st_mode & 07777) != 0 || ::fsync(fd) != 0) {
      why = std::strerror(errno);
    }
    if (fd >= 0) ::close(fd);
  }
  if (why.empty() && !outcome.abandoned) {
    fs::rename(staged, directory / std::string(fileName()), ec);
    if (ec) why = ec.message();
  }
  if (why.empty() && !outcome.abandoned) {
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
      ::fsync(dirFd);
      ::close(dirFd);
    }
  }
  removeStaged();
  outcome.why = why;
  outcome.done = why.empty() && !outcome.abandoned;
  return outcome;
}

}  // namespace korv
