#include "common/records/record_file.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "common/records/key_collation.h"
#include "common/records/schema.h"
#include "common/runtime/cp437.h"
#include "common/runtime/text.h"

namespace korv {

// A connection, the schema name the file's table lives under there, and the statements
// prepared for the file on it.
struct RecordFile::Route {
  Route(sqlite3* connection, std::string schemaName) : db(connection), schema(std::move(schemaName)) {}
  sqlite3* db;
  std::string schema;
  std::unordered_map<int, Statement> statements;
};

namespace {

enum StatementKind { kFirst, kSameKey, kBeyond, kPrefix, kByRowid, kInsert, kUpdate, kDelete, kCount };

int statementId(int kind, bool forward, int key, int level) {
  return ((kind * 2 + (forward ? 1 : 0)) * 64 + (key + 1)) * 8 + level;
}

FileError errorFromErrno(int error) {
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

}  // namespace

RecordFile::RecordFile(const Layout& layout) : record_(layout) {}

RecordFile::~RecordFile() { close(); }

FileError RecordFile::open(const std::filesystem::path& directory) {
  if (isOpen()) return finish(ErrorCode::FileAlreadyOpen);
  path_ = std::filesystem::absolute(directory / std::string(fileName()));
  struct stat info {};
  if (::stat(path_.c_str(), &info) != 0) return finish(errorFromErrno(errno));
  if (!S_ISREG(info.st_mode)) return finish(ErrorCode::InvalidDataFile);

  const int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const FileError error = errorFromSqlite(rc);
    close();
    return finish(error);
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  registerKeyCollation(db_);
  execute(db_, "PRAGMA synchronous = FULL");
  ownRoute_ = std::make_unique<Route>(db_, "main");
  position_ = {};
  held_ = 0;
  fromFile_ = false;

  FileError error = info.st_size == 0 ? initialize() : FileError{};
  if (!error) error = validate();
  if (error && error.code() != ErrorCode::KeyFileMustBeRebuilt) close();
  return finish(error);
}

void RecordFile::close() {
  transactionRoute_.reset();
  ownRoute_.reset();
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

FileError RecordFile::initialize() {
  const Layout& l = layout();
  std::string sql = "BEGIN IMMEDIATE; PRAGMA application_id = " + std::to_string(schema::kApplicationId) +
                    "; PRAGMA user_version = 1; " + schema::createTable(l) + ";";
  for (size_t key = 0; key < l.keys.size(); ++key) sql += schema::createIndex(l, static_cast<int>(key)) + ";";
  sql += "COMMIT;";
  const int rc = execute(db_, sql);
  if (rc != SQLITE_OK) execute(db_, "ROLLBACK");
  return errorFromSqlite(rc);
}

namespace {

Statement prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
  return Statement(raw);
}

std::string columnText(const Statement& statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), column));
  return text == nullptr ? std::string() : std::string(text);
}

// (name, sql) of every index made for the table (SQLite's own automatic ones aside).
std::vector<std::pair<std::string, std::string>> indexesOf(sqlite3* db, std::string_view table) {
  Statement indexes =
      prepare(db, "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL");
  indexes.bind(1, std::string(table));
  std::vector<std::pair<std::string, std::string>> found;
  while (indexes.step() == SQLITE_ROW) found.emplace_back(columnText(indexes, 0), columnText(indexes, 1));
  return found;
}

}  // namespace

FileError RecordFile::validate() {
  const Layout& l = layout();
  Statement appId = prepare(db_, "PRAGMA application_id");
  const int rc = appId ? appId.step() : sqlite3_errcode(db_);
  if (rc != SQLITE_ROW) return errorFromSqlite(rc);
  if (sqlite3_column_int(appId.get(), 0) != schema::kApplicationId) return ErrorCode::InvalidDataFile;

  // The table must hold exactly the layout's columns, in order.
  Statement tableInfo = prepare(db_, "PRAGMA table_info(" + quoteIdentifier(l.prefix) + ")");
  std::vector<std::pair<std::string, std::string>> columns;
  while (tableInfo.step() == SQLITE_ROW) columns.emplace_back(columnText(tableInfo, 1), columnText(tableInfo, 2));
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

FileError RecordFile::build() {
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  if (inTransaction()) return finish(ErrorCode::FileLocked);
  const Layout& l = layout();
  ownRoute_->statements.clear();
  std::string sql = "BEGIN IMMEDIATE;";
  for (const auto& [name, definition] : indexesOf(db_, l.prefix)) sql += "DROP INDEX " + quoteIdentifier(name) + ";";
  for (size_t key = 0; key < l.keys.size(); ++key) sql += schema::createIndex(l, static_cast<int>(key)) + ";";
  sql += "COMMIT;";
  const int rc = execute(db_, sql);
  if (rc != SQLITE_OK) execute(db_, "ROLLBACK");
  return finish(errorFromSqlite(rc));
}

RecordFile::Route& RecordFile::route() { return transactionRoute_ ? *transactionRoute_ : *ownRoute_; }

void RecordFile::routeThrough(sqlite3* connection, const std::string& schemaName) {
  transactionRoute_ = std::make_unique<Route>(connection, schemaName);
}

void RecordFile::endRoute() { transactionRoute_.reset(); }

int RecordFile::keyParts(int key) const { return key < 0 ? 0 : layout().keys[static_cast<size_t>(key)].count; }

Statement* RecordFile::statement(int kind, bool forward, int key, int level) {
  Route& r = route();
  const int id = statementId(kind, forward, key, level);
  if (auto it = r.statements.find(id); it != r.statements.end()) return &it->second;
  const schema::Sql sql(layout(), r.schema);
  std::string text;
  switch (kind) {
    case kFirst: text = sql.first(key, forward); break;
    case kSameKey: text = sql.sameKey(key, forward); break;
    case kBeyond: text = sql.beyond(key, level, forward); break;
    case kPrefix: text = sql.prefix(key, level, forward); break;
    case kByRowid: text = sql.byRowid(); break;
    case kInsert: text = sql.insert(); break;
    case kUpdate: text = sql.update(); break;
    case kDelete: text = sql.remove(); break;
    case kCount: text = sql.count(); break;
  }
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v3(r.db, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(raw);
    stepError_ = errorFromSqlite(rc);
    return nullptr;
  }
  return &r.statements.emplace(id, Statement(raw)).first->second;
}

SqlValue RecordFile::columnValueFromBuffer(int index) const {
  const FieldDesc& f = record_.field(index);
  switch (f.type) {
    case FieldType::String: return cp437::toUtf8(clip(record_.text(index)));
    case FieldType::Real: return record_.number(index);
    case FieldType::Decimal:
      if (f.decimals == 0) return record_.integer(index);
      return record_.number(index);
    default: return record_.integer(index);
  }
}

std::vector<SqlValue> RecordFile::keyValuesFromBuffer(int key) const {
  std::vector<SqlValue> values;
  const KeyDesc& k = layout().keys[static_cast<size_t>(key)];
  for (int i = 0; i < k.count; ++i) values.push_back(columnValueFromBuffer(k.components[static_cast<size_t>(i)]));
  return values;
}

void RecordFile::bindRecord(Statement& stmt) const {
  for (int i = 0; i < record_.fieldCount(); ++i) stmt.bind(i + 1, columnValueFromBuffer(i));
  if (layout().memo.size > 0) stmt.bind(record_.fieldCount() + 1, cp437::toUtf8(clip(record_.memo())));
}

void RecordFile::loadRow(const Statement& stmt) {
  sqlite3_stmt* s = stmt.get();
  for (int i = 0; i < record_.fieldCount(); ++i) {
    const FieldDesc& f = record_.field(i);
    const int column = i + 1;
    switch (f.type) {
      case FieldType::String: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        const auto size = static_cast<size_t>(sqlite3_column_bytes(s, column));
        record_.setText(i, text == nullptr ? std::string() : cp437::fromUtf8({text, size}));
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
  if (layout().memo.size > 0) {
    const int column = record_.fieldCount() + 1;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    const auto size = static_cast<size_t>(sqlite3_column_bytes(s, column));
    record_.setMemo(text == nullptr ? std::string() : cp437::fromUtf8({text, size}));
  }
  held_ = sqlite3_column_int64(s, 0);
  fromFile_ = true;
}

std::optional<RecordFile::Found> RecordFile::fetch(Statement* stmt, const std::vector<SqlValue>& parameters, int key,
                                                   bool load) {
  if (stmt == nullptr) return std::nullopt;
  StatementUse use(*stmt);
  for (size_t i = 0; i < parameters.size(); ++i) stmt->bind(static_cast<int>(i + 1), parameters[i]);
  const int rc = stmt->step();
  if (rc != SQLITE_ROW) {
    if (rc != SQLITE_DONE) stepError_ = errorFromSqlite(rc);
    return std::nullopt;
  }
  Found found{sqlite3_column_int64(stmt->get(), 0), {}};
  for (int i = 0; i < keyParts(key); ++i) {
    found.values.push_back(stmt->column(layout().keys[static_cast<size_t>(key)].components[static_cast<size_t>(i)] + 1));
  }
  if (load) loadRow(*stmt);
  return found;
}

// The entry after (or before) a position. Equal key values are walked by record number,
// then each shorter prefix of the key is tried with its next part beyond the position's;
// every query is one index seek, however many entries share a value.
std::optional<RecordFile::Found> RecordFile::seek(const Position& from, bool forward, bool load) {
  const int key = from.key;
  if (from.at == At::Start) return fetch(statement(kFirst, forward, key, 0), {}, key, load);

  const int parts = static_cast<int>(from.values.size());
  if (from.at == At::Value) {
    if (auto found = fetch(statement(kPrefix, forward, key, parts), from.values, key, load)) return found;
  } else {
    // Before an entry, NEXT may read the entry itself: its record number is the bound.
    const RecordPointer bound = from.at == At::Before && forward ? from.rowid - 1 : from.rowid;
    std::vector<SqlValue> parameters = from.values;
    parameters.emplace_back(std::in_place_type<int64_t>, bound);
    if (auto found = fetch(statement(kSameKey, forward, key, 0), parameters, key, load)) return found;
  }
  for (int level = parts; level >= 1; --level) {
    const std::vector<SqlValue> prefix(from.values.begin(), from.values.begin() + level);
    if (auto found = fetch(statement(kBeyond, forward, key, level), prefix, key, load)) return found;
  }
  return std::nullopt;
}

RecordFile::SavedState RecordFile::saveState() const {
  SavedState state;
  state.bytes = std::string(record_.bytes());
  state.memo = std::string(record_.memo());
  state.held = held_;
  state.fromFile = fromFile_;
  state.values = position_.values;
  state.rowid = position_.rowid;
  state.key = position_.key;
  state.at = static_cast<int>(position_.at);
  return state;
}

void RecordFile::restoreState(const SavedState& state) {
  record_.setBytes(state.bytes);
  record_.setMemo(state.memo);
  held_ = state.held;
  fromFile_ = state.fromFile;
  position_ = Position{state.key, static_cast<At>(state.at), state.values, state.rowid};
}

void RecordFile::clear() {
  record_.clear();
  fromFile_ = false;
}

void RecordFile::set(KeyRef key) { position_ = Position{key.index, At::Start, {}, 0}; }

void RecordFile::setAt(KeyRef key) { setAt(key, keyParts(key.index)); }

void RecordFile::setAt(KeyRef key, int parts) {
  std::vector<SqlValue> values = keyValuesFromBuffer(key.index);
  values.resize(static_cast<size_t>(std::clamp(parts, 1, keyParts(key.index))));
  position_ = Position{key.index, At::Value, std::move(values), 0};
}

void RecordFile::setAt(KeyRef key, const Bookmark& mark, int parts) {
  std::vector<SqlValue> values = mark.values;
  values.resize(static_cast<size_t>(std::clamp(parts, 1, keyParts(key.index))));
  position_ = Position{key.index, At::Value, std::move(values), 0};
}

void RecordFile::restoreKey(KeyRef key, const Bookmark& mark, int parts) {
  const KeyDesc& k = layout().keys[static_cast<size_t>(key.index)];
  for (int i = 0; i < parts && i < k.count && static_cast<size_t>(i) < mark.values.size(); ++i) {
    const int field = k.components[static_cast<size_t>(i)];
    const SqlValue& value = mark.values[static_cast<size_t>(i)];
    if (const auto* text = std::get_if<std::string>(&value)) {
      record_.setText(field, cp437::fromUtf8(*text));
    } else if (const auto* number = std::get_if<double>(&value)) {
      record_.setNumber(field, *number);
    } else {
      record_.setInteger(field, std::get<int64_t>(value));
    }
  }
}

void RecordFile::setBefore(KeyRef key, const Bookmark& mark) {
  position_ = Position{key.index, At::Before, mark.values, mark.pointer};
}

void RecordFile::setAfter(KeyRef key, const Bookmark& mark) {
  position_ = Position{key.index, At::Record, mark.values, mark.pointer};
}

Bookmark RecordFile::bookmark(KeyRef key) const { return {keyValuesFromBuffer(key.index), fromFile_ ? held_ : 0}; }

bool RecordFile::samePrefix(const Bookmark& a, const Bookmark& b, int parts) {
  for (int i = 0; i < parts; ++i) {
    if (static_cast<size_t>(i) >= a.values.size() || static_cast<size_t>(i) >= b.values.size()) return false;
    const SqlValue& x = a.values[static_cast<size_t>(i)];
    const SqlValue& y = b.values[static_cast<size_t>(i)];
    const auto* textX = std::get_if<std::string>(&x);
    const auto* textY = std::get_if<std::string>(&y);
    if (textX != nullptr && textY != nullptr) {
      if (compareKeyText(*textX, *textY) != 0) return false;
    } else if (x != y) {
      return false;
    }
  }
  return true;
}

void RecordFile::set() { position_ = Position{}; }

FileError RecordFile::step(bool forward) {
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  stepError_ = {};
  auto found = seek(position_, forward, true);
  if (!found) return finish(stepError_ ? stepError_ : FileError(ErrorCode::RecordNotAvailable));
  position_ = Position{position_.key, At::Record, std::move(found->values), found->rowid};
  return finish({});
}

FileError RecordFile::next() { return step(true); }
FileError RecordFile::previous() { return step(false); }

FileError RecordFile::skip(int count) {
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  const bool forward = count >= 0;
  for (int i = 0; i < std::abs(count); ++i) {
    stepError_ = {};
    auto found = seek(position_, forward, false);
    if (!found) return finish(stepError_ ? stepError_ : FileError(ErrorCode::RecordNotAvailable));
    position_ = Position{position_.key, At::Record, std::move(found->values), found->rowid};
  }
  return finish({});
}

bool RecordFile::eof() { return !isOpen() || !seek(position_, true, false); }
bool RecordFile::bof() { return !isOpen() || !seek(position_, false, false); }

FileError RecordFile::get(KeyRef key) {
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  stepError_ = {};
  std::vector<SqlValue> parameters = keyValuesFromBuffer(key.index);
  parameters.emplace_back(std::in_place_type<int64_t>, 0);
  if (!fetch(statement(kSameKey, true, key.index, 0), parameters, key.index, true)) {
    return finish(stepError_ ? stepError_ : FileError(ErrorCode::RecordNotFound));
  }
  return finish({});
}

FileError RecordFile::get(RecordPointer pointer) {
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  stepError_ = {};
  if (!fetch(statement(kByRowid, true, -1, 0), {SqlValue{pointer}}, -1, true)) {
    return finish(stepError_ ? stepError_ : FileError(ErrorCode::RecordNotFound));
  }
  return finish({});
}

int64_t RecordFile::records() {
  Statement* stmt = isOpen() ? statement(kCount, true, -1, 0) : nullptr;
  if (stmt == nullptr) return 0;
  StatementUse use(*stmt);
  return stmt->step() == SQLITE_ROW ? sqlite3_column_int64(stmt->get(), 0) : 0;
}

bool RecordFile::duplicate(KeyRef key) {
  if (!isOpen()) return false;
  const RecordPointer self = fromFile_ ? held_ : 0;
  std::vector<SqlValue> parameters = keyValuesFromBuffer(key.index);
  parameters.emplace_back(std::in_place_type<int64_t>, 0);
  Statement* stmt = statement(kSameKey, true, key.index, 0);
  auto found = fetch(stmt, parameters, key.index, false);
  if (!found) return false;
  if (found->rowid != self) return true;
  parameters.back() = self;
  return fetch(stmt, parameters, key.index, false).has_value();
}

FileError RecordFile::write(Statement* stmt, bool withRowid) {
  if (stmt == nullptr) return finish(stepError_);
  StatementUse use(*stmt);
  bindRecord(*stmt);
  if (withRowid) stmt->bind(schema::columnCount(layout()) + 1, SqlValue{held_});
  const int rc = stmt->step();
  return finish(errorFromSqlite(rc));
}

FileError RecordFile::add() {
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  if (auto error = write(statement(kInsert, true, -1, 0), false)) return error;
  held_ = sqlite3_last_insert_rowid(route().db);
  fromFile_ = true;
  return finish({});
}

FileError RecordFile::put() {
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  if (held_ == 0) return finish(ErrorCode::RecordNotAvailable);
  if (auto error = write(statement(kUpdate, true, -1, 0), true)) return error;
  if (sqlite3_changes(route().db) == 0) return finish(ErrorCode::RecordNotAvailable);
  fromFile_ = true;
  return finish({});
}

FileError RecordFile::erase() {
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  if (held_ == 0) return finish(ErrorCode::RecordNotAvailable);
  Statement* stmt = statement(kDelete, true, -1, 0);
  if (stmt == nullptr) return finish(stepError_);
  StatementUse use(*stmt);
  stmt->bind(1, SqlValue{held_});
  const int rc = stmt->step();
  if (rc != SQLITE_DONE) return finish(errorFromSqlite(rc));
  if (sqlite3_changes(route().db) == 0) return finish(ErrorCode::RecordNotAvailable);
  held_ = 0;
  fromFile_ = false;
  return finish({});
}

FileError RecordFile::copyTo(const std::filesystem::path& directory) {
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  const std::filesystem::path target = directory / std::string(fileName());
  sqlite3* copy = nullptr;
  int rc = sqlite3_open_v2(target.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db_, "main");
    if (backup == nullptr) {
      rc = sqlite3_errcode(copy);
    } else {
      sqlite3_backup_step(backup, -1);
      rc = sqlite3_backup_finish(backup);
    }
  }
  sqlite3_close_v2(copy);
  return finish(errorFromSqlite(rc));
}

}  // namespace korv
