/*
 * Gives one SQLite table a record buffer, a position in key order, scans in both directions and
 * writes. Opening runs through connect, which makes the schema in an empty file and then checks
 * it; a file whose keys need a rebuild stays open so that build can run. Setting a position only
 * notes values; step turns them into a statement and keeps stepping it while direction, key and
 * generation still match. Adding, changing or deleting ends that scan first, and the next step
 * starts again from the noted position. Statements come from the current route: the file's own
 * connection, or a transaction's while one is set.
 */
#include "common/records/record_file.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <thread>
#include <unordered_map>

#include "common/records/kept_tables.h"
#include "common/records/key_form.h"
#include "common/records/record_route.h"
#include "common/values/text.h"

namespace korv {
namespace {

// Errors not listed here come out as FileSystemError.
Result faultOfErrno(int error) {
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

// The system's text goes along with the code, so errors that share one, such as EACCES and EPERM,
// can still be told apart.
Result errorFromErrno(int error) { return faultOfErrno(error).because(std::strerror(error)); }

// NULL becomes an empty string. The length is asked for after the text, so it counts the bytes of
// the UTF-8 form, and text with a zero byte inside is kept whole.
std::string columnText(const Statement& statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), column));
  return text == nullptr ? std::string() : std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement.get(), column)));
}

// (name, sql) of every index made for the table (SQLite's own automatic ones aside).
std::vector<std::pair<std::string, std::string>> indexesOf(sqlite3* db, std::string_view table) {
  // The stored sql is the text that validate compares with the layout's own CREATE INDEX.
  Statement indexes = prepare(db, "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 AND sql IS NOT NULL");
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

// The next value up in key order, so 41 gives 42. positionStatement binds it for the last part of
// a key when it reads on past an entry.
KeyValue successor(const KeyValue& value) {
  if (const auto* number = std::get_if<int64_t>(&value)) return *number + 1;
  return keyFormSuccessor(std::get<std::string>(value));
}

// A scratch file's records stay in memory up to this much, and go to its temporary file beyond.
constexpr int kScratchCacheKibibytes = 16384;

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
  // A column number above 0 means that the field has a key-form column; put relies on that test.
  for (int i = 0; i < record_.fieldCount(); ++i) keyFormColumns_.push_back(columns.keyForm(i));
  keyFormFields_ = columns.keyFormFields;
  memoColumn_ = columns.memo;
  columnCount_ = columns.count();
  // These copies are what put compares the buffer with to find changed fields, so they need the
  // buffer's size from the start.
  loadedBytes_ = std::string(record_.bytes());
  loadedMemo_ = std::string(record_.memo());
}

RecordFile::~RecordFile() { close(); }

// A file that exists but has no bytes is given the schema; a missing one is an error and is not
// created. On a file already open nothing changes.
Result RecordFile::open(const std::filesystem::path& directory) {
  if (isOpen()) return finish(ErrorCode::FileAlreadyOpen);
  // Made absolute, so a later change of working directory does not alter which file the path
  // means.
  path_ = std::filesystem::absolute(directory / std::string(fileName()));
  struct stat info {};
  if (::stat(path_.c_str(), &info) != 0) return finish(errorFromErrno(errno));
  if (!S_ISREG(info.st_mode)) return finish(ErrorCode::InvalidDataFile);
  // Device and inode together name the file itself, so two paths that lead to one file give the
  // same pair.
  device_ = static_cast<uint64_t>(info.st_dev);
  inode_ = static_cast<uint64_t>(info.st_ino);
  return finish(connect(path_.string(), info.st_size == 0));
}

// A scratch file starts without tables, so connect is told that it is empty and makes the schema
// at once. path_ is only the file's name here, without a directory.
Result RecordFile::openScratch() {
  if (isOpen()) return finish(ErrorCode::FileAlreadyOpen);
  path_ = std::string(fileName());
  Result opened = connect("", true);
  // Has to follow connect, which opens the connection and sets the smaller cache of the layout;
  // this replaces it.
  if (opened) execute(db_, "PRAGMA cache_size = -" + std::to_string(kScratchCacheKibibytes));
  return finish(opened);
}

Result RecordFile::connect(const std::string& file, bool empty) {
  setUpSqlite();
  // Without SQLITE_OPEN_CREATE a missing file is not made. NOMUTEX leaves out SQLite's own locking
  // of the connection, so two threads must not use it at the same time.
  const int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite can hand out a handle even when opening fails, so it still has to be closed.
    const Result error = errorFromSqlite(rc);
    close();
    return error;
  }
  // With extended codes a failed constraint says which kind it was, for example
  // SQLITE_CONSTRAINT_UNIQUE and not just SQLITE_CONSTRAINT.
  sqlite3_extended_result_codes(db_, 1);
  // A lock held by another connection is waited for up to 2000 ms before SQLITE_BUSY comes back.
  sqlite3_busy_timeout(db_, 2000);
  registerFunctions(db_);
  // A negative cache_size counts kibibytes; a positive one would count pages.
  execute(db_, "PRAGMA synchronous = FULL; PRAGMA cache_size = -" + std::to_string(cacheKibibytes(layout())));
  ownRoute_ = std::make_unique<Route>(db_, layout(), "main");
  // Nothing carries over from an earlier opening: with held_ at 0, put and erase answer
  // RecordNotAvailable until a record is held again.
  position_ = {};
  cursor_ = {};
  held_ = 0;
  fromFile_ = false;

  Result result = empty ? initialize() : Result();
  if (result) result = validate();
  // This one error leaves the connection open, because build needs it. The caller still gets the
  // error and has to look at its code; after the other errors the file is closed.
  keysToRebuild_ = result.code() == ErrorCode::KeyFileMustBeRebuilt;
  loading_ = false;
  if (!result && !keysToRebuild_) close();
  return result;
}

// The cursor points at a statement owned by a route, and the routes hold statements of the
// connection, so they are let go in that order. Calling it on a closed file does no harm, since
// db_ is then null.
void RecordFile::close() {
  cursor_ = {};
  readingDepth_ = 0;
  attachments_.clear();  // they go with the connection
  transactionRoute_.reset();
  ownRoute_.reset();
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// The whole schema is made in one transaction, so a failure part way leaves the file as empty as
// it was, and the next open tries again.
Result RecordFile::initialize() {
  const Layout& l = layout();
  std::string sql = "BEGIN IMMEDIATE; PRAGMA application_id = " + std::to_string(schema::kApplicationId) +
                    "; PRAGMA user_version = " + std::to_string(schema::kSchemaVersion) + "; " + schema::createTable(l) + ";";
  for (size_t key = 0; key < l.keys.size(); ++key) sql += schema::createIndex(l, static_cast<int>(key)) + ";";
  for (const auto& [name, create] : schema::wordsSchema(l)) sql += create + ";";
  sql += schema::createKept(l) + "COMMIT;";
  const int rc = execute(db_, sql);
  // rc was taken before this, so the caller hears why the schema failed and not how the rollback
  // went.
  if (rc != SQLITE_OK) execute(db_, "ROLLBACK");
  return errorFromSqlite(rc);
}

// Tells two kinds of misfit apart: InvalidDataFile for a file that is not of this layout,
// KeyFileMustBeRebuilt for one that build can bring up to date. The first check that fails decides
// the answer.
Result RecordFile::validate() {
  const Layout& l = layout();
  Statement appId = prepare(db_, "PRAGMA application_id");
  const int rc = appId ? appId.step() : sqlite3_errcode(db_);
  if (rc != SQLITE_ROW) return errorFromSqlite(rc);
  if (sqlite3_column_int(appId.get(), 0) != schema::kApplicationId) return ErrorCode::InvalidDataFile;
  // A file of an earlier schema may hold key forms made by another rule.
  Statement version = prepare(db_, "PRAGMA user_version");
  if (!version || version.step() != SQLITE_ROW) return errorFromSqlite(sqlite3_errcode(db_));
  const bool earlierSchema = sqlite3_column_int(version.get(), 0) < schema::kSchemaVersion;

  // The table must hold exactly the layout's columns, in order; a file of the first schema
  // lacks the key-form columns, which the rebuild of its keys adds.
  Statement tableInfo = prepare(db_, "PRAGMA table_info(" + quoteIdentifier(l.prefix) + ")");
  // Each pair is a column's name and its declared type, so a column with the right name but
  // another type counts as different.
  std::vector<std::pair<std::string, std::string>> columns;
  while (tableInfo.step() == SQLITE_ROW) columns.emplace_back(columnText(tableInfo, 1), columnText(tableInfo, 2));
  // Compared as sets: a column a rebuild added stands at the end of an upgraded table.
  const auto sameColumns = [&columns](std::vector<std::pair<std::string, std::string>> wanted) {
    std::vector<std::pair<std::string, std::string>> found = columns;
    std::sort(found.begin(), found.end());
    std::sort(wanted.begin(), wanted.end());
    return found == wanted;
  };
  if (!sameColumns(schema::columns(l))) {
    // Only these two older shapes can be upgraded, because build adds just the key-form columns
    // and the fields marked as added later.
    const bool older = sameColumns(schema::firstSchemaColumns(l)) || sameColumns(schema::columnsBeforeAddedFields(l));
    return older ? ErrorCode::KeyFileMustBeRebuilt : ErrorCode::InvalidDataFile;
  }

  // Every key must have its index as this layout defines it, and no other index may exist.
  const auto indexes = indexesOf(db_, l.prefix);
  // With the counts equal, finding every wanted index below also proves that there is no extra
  // one.
  if (indexes.size() != l.keys.size()) return ErrorCode::KeyFileMustBeRebuilt;
  for (size_t key = 0; key < l.keys.size(); ++key) {
    // The CREATE text is compared as well as the name, so an index of the right name over other
    // columns or in another order is not accepted.
    const std::pair wanted{schema::indexName(l, static_cast<int>(key)), schema::createIndex(l, static_cast<int>(key))};
    if (std::find(indexes.begin(), indexes.end(), wanted) == indexes.end()) return ErrorCode::KeyFileMustBeRebuilt;
  }
  // The full-text index of the words and the tables kept beside the records, with the
  // triggers that keep them, as this layout makes them (a file from before has none: the
  // rebuild of the keys makes them).
  std::unordered_map<std::string, std::string> schemaSql;  // by name, read once
  {
    Statement parts = prepare(db_, "SELECT name, sql FROM sqlite_master WHERE sql IS NOT NULL");
    while (parts && parts.step() == SQLITE_ROW) schemaSql.emplace(columnText(parts, 0), columnText(parts, 1));
  }
  const auto made = [&schemaSql](const std::string& name, const std::string& create) {
    const auto found = schemaSql.find(name);
    // An exact comparison of text: even a change of spacing in the SQL that the schema functions
    // make would send existing files to a rebuild.
    return found != schemaSql.end() && found->second == create;
  };
  for (const auto& [name, create] : schema::wordsSchema(l)) {
    if (!made(name, create)) return ErrorCode::KeyFileMustBeRebuilt;
  }
  for (const schema::KeptPart& part : schema::keptSchema(l)) {
    if (!made(part.name, part.sql)) return ErrorCode::KeyFileMustBeRebuilt;
  }
  // Kept back until here so that wrong columns are reported as InvalidDataFile even when the
  // version is old.
  return earlierSchema ? Result(ErrorCode::KeyFileMustBeRebuilt) : Result();
}

// Work on the file's keys and words' index, in one transaction on its own connection while
// nothing else is under way on the file: the statements made for what changes are let go
// first, and `statements` is asked for its SQL only then.
Result RecordFile::changeKeys(const std::function<std::string()>& statements) {
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  // A transaction or a reading in progress already holds the file, and BEGIN cannot be nested in
  // SQLite.
  if (inTransaction() || reading()) return finish(ErrorCode::FileLocked);
  endScan();
  // SQLite refuses to drop an index or a table while a statement on the connection is still
  // reading.
  ownRoute_->statements.clear();
  ownRoute_->updates.clear();
  ownRoute_->idlePasses.clear();
  // BEGIN would take the files attached for other transactions as well.
  if (!detachAllBut({})) return finish(ErrorCode::FileLocked);
  registerFirstSchemaCollation(db_);  // indexes of the first schema name it
  // Each index is made from a sort of every record: SQLite sorts it by helper threads (as
  // many as it allows) while the keys are made, and by this thread alone afterwards.
  const unsigned helpers = std::min(8u, std::max(1u, std::thread::hardware_concurrency()) - 1);
  execute(db_, "PRAGMA threads = " + std::to_string(helpers));
  // The string is complete before BEGIN IMMEDIATE runs, so the queries made by `statements` run
  // outside the transaction and must be finished when it returns.
  const int rc = execute(db_, "BEGIN IMMEDIATE;" + statements() + "COMMIT;");
  if (rc != SQLITE_OK) execute(db_, "ROLLBACK");
  execute(db_, "PRAGMA threads = 0");
  // Done after a failure too: the generation moves on, so no cursor from before can be continued.
  changed();
  return finish(errorFromSqlite(rc));
}

// Rebuilding the keys: the key-form columns are added where the file lacks them and
// computed afresh for every record, and every index is made again; all in one transaction.
Result RecordFile::build() {
  const Result built = changeKeys([this] {
    const Layout& l = layout();
    std::vector<std::string> present;
    {
      // The inner block finalizes this statement before the SQL that alters the table is run.
      Statement tableInfo = prepare(db_, "PRAGMA table_info(" + quoteIdentifier(l.prefix) + ")");
      while (tableInfo.step() == SQLITE_ROW) present.push_back(columnText(tableInfo, 1));
    }
    std::string sql;
    // Drops what the file really has and not what the layout names, so indexes left by another
    // layout go as well.
    for (const auto& [name, definition] : indexesOf(db_, l.prefix)) sql += "DROP INDEX " + quoteIdentifier(name) + ";";
    // The kept tables go first, so that no trigger of theirs follows the key forms' rewrite.
    sql += schema::dropKept(l);
    // The fields a later schema added, blank (or 0) in a file from before.
    for (int field = 0; field < static_cast<int>(l.fields.size()); ++field) {
      const FieldDesc& f = l.fields[static_cast<size_t>(field)];
      // A missing field that is not marked as added later is passed over here; validate has
      // already refused such a file as InvalidDataFile.
      if (!schema::addedLater(l, field) || std::find(present.begin(), present.end(), std::string(f.name)) != present.end()) continue;
      // SQLite adds a NOT NULL column to an existing table only with a default that is not NULL.
      sql += "ALTER TABLE " + quoteIdentifier(l.prefix) + " ADD COLUMN " + quoteIdentifier(f.name) + " " + schema::columnType(f) +
             (f.isText() ? " NOT NULL DEFAULT ''" : " NOT NULL DEFAULT 0") + ";";
    }
    std::string forms;
    for (int field : schema::Columns(l).keyFormFields) {
      const FieldDesc& f = l.fields[static_cast<size_t>(field)];
      const std::string column = schema::keyFormColumn(f);
      if (std::find(present.begin(), present.end(), column) == present.end()) {
        // Added without NOT NULL: the column holds NULL in every row until the UPDATE below fills
        // it.
        sql += "ALTER TABLE " + quoteIdentifier(l.prefix) + " ADD COLUMN " + quoteIdentifier(column) + " TEXT;";
      }
      // The assignments are gathered into one list, so a single UPDATE rewrites each row once
      // however many key forms there are.
      forms += (forms.empty() ? "" : ", ") + quoteIdentifier(column) + " = korv_keyform(" + quoteIdentifier(f.name) + ")";
    }
    // Comes after the columns are added and before the indexes are made, so each index is built
    // once from finished key forms and is not adjusted row by row.
    if (!forms.empty()) sql += "UPDATE " + quoteIdentifier(l.prefix) + " SET " + forms + ";";
    for (size_t key = 0; key < l.keys.size(); ++key) sql += schema::createIndex(l, static_cast<int>(key)) + ";";
    // The words' index made again from the records, whatever it held.
    sql += schema::dropWords(l);
    for (const auto& [name, create] : schema::wordsSchema(l)) sql += create + ";";
    sql += schema::fillWords(l);
    // The kept tables made afresh: what they held is worked out again from the records.
    sql += schema::createKept(l) + schema::fillKept(l);
    // The version is raised in the same transaction, so a rebuild that fails leaves the old number
    // and the file is still reported as needing one.
    return sql + "PRAGMA user_version = " + std::to_string(schema::kSchemaVersion) + ";";
  });
  if (built) keysToRebuild_ = false;
  return built;
}

// Prepares for adding many records: the non-unique indexes, the words' index and the triggers are
// dropped, so each add has less to keep up. Unique indexes stay, so a duplicate key is still
// refused during the load. Should the program end before finishLoad, validate misses the dropped
// parts at the next open and asks for a rebuild.
Result RecordFile::startLoad() {
  const Result started = changeKeys([this] {
    const Layout& l = layout();
    std::string sql;
    for (size_t key = 0; key < l.keys.size(); ++key) {
      if (!l.keys[key].unique) sql += "DROP INDEX IF EXISTS " + quoteIdentifier(schema::indexName(l, static_cast<int>(key))) + ";";
    }
    return sql + schema::dropWords(l) + schema::dropKeptTriggers(l);
  });
  if (started) loading_ = true;
  return started;
}

// Makes again what startLoad dropped. The kept tables are remade whole, because without their
// triggers they did not follow the records added meanwhile. If this fails, loading_ stays set and
// it can be called again.
Result RecordFile::finishLoad() {
  const Result finished = changeKeys([this] {
    const Layout& l = layout();
    std::string sql;
    for (size_t key = 0; key < l.keys.size(); ++key) {
      if (!l.keys[key].unique) sql += schema::createIndex(l, static_cast<int>(key)) + ";";
    }
    for (const auto& [name, create] : schema::wordsSchema(l)) sql += create + ";";
    return sql + schema::fillWords(l) + schema::dropKept(l) + schema::createKept(l) + schema::fillKept(l);
  });
  if (finished) loading_ = false;
  return finished;
}

int64_t RecordFile::KeptRow::integer(int column) const { return sqlite3_column_int64(statement_.get(), column); }
double RecordFile::KeptRow::real(int column) const { return sqlite3_column_double(statement_.get(), column); }
// The view points into SQLite's own memory and holds only until the statement is stepped or reset,
// so a row function that wants the text later must copy it.
std::string_view RecordFile::KeptRow::text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), column));
  return {text == nullptr ? "" : text, static_cast<size_t>(sqlite3_column_bytes(statement_.get(), column))};
}
RecordFile::KeptValue RecordFile::KeptRow::value(int column) const { return statement_.column(column); }

// Runs a query on the current route and hands each row to `row`, which returns false to stop
// early; that still counts as success. In the SQL, "@." stands for the route's schema name and a
// dot, so one text works on the file's own connection and in a transaction.
Result RecordFile::kept(std::string_view sql, std::span<const KeptValue> parameters, const std::function<bool(const KeptRow&)>& row) {
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  Route& r = route();
  // Looked up by the text as the caller wrote it, so SQL that is called again on the same route is
  // not prepared again. Values belong in the parameters, or each new value would add another
  // entry.
  auto at = r.kept.find(sql);
  if (at == r.kept.end()) {
    at = r.kept.try_emplace(std::string(sql)).first;
    std::string text;
    const std::string schemaName = quoteIdentifier(r.schema) + ".";
    for (size_t from = 0;;) {
      const size_t mark = sql.find("@.", from);
      // For "a @.b" the first round copies "a " and adds the schema name, then goes on at 4; the
      // second finds no mark, copies "b" and stops.
      text.append(sql.substr(from, mark == std::string_view::npos ? std::string_view::npos : mark - from));
      if (mark == std::string_view::npos) break;
      text += schemaName;
      from = mark + 2;
    }
    at->second = prepare(r.db, text, true);
    if (!at->second) {
      const Result error = errorFromSqlite(sqlite3_errcode(r.db), r.db);
      // An entry whose SQL could not be prepared is taken out again, or the next call would find
      // it and use an empty statement.
      r.kept.erase(at);
      return finish(error);
    }
  }
  Statement& statement = at->second;
  StatementUse use(statement);
  // SQLite numbers parameters from 1, so parameters[0] is bound as ?1.
  for (size_t i = 0; i < parameters.size(); ++i) statement.bind(static_cast<int>(i + 1), parameters[i]);
  // One object serves for all rows: it reads from the statement, so it shows whichever row was
  // stepped to last.
  const KeptRow answer(statement);
  for (;;) {
    const int rc = statement.step();
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return finish(errorFromSqlite(rc, r.db));
    if (row && !row(answer)) break;
  }
  return finish({});
}

RecordFile::Route& RecordFile::route() { return transactionRoute_ ? *transactionRoute_ : *ownRoute_; }

// Stops at the first file that cannot be detached and returns false. Those detached before it are
// already off the list, so the list still matches the connection.
bool RecordFile::detachAllBut(std::span<const Attachment> keep) {
  for (auto it = attachments_.begin(); it != attachments_.end();) {
    if (std::find(keep.begin(), keep.end(), *it) != keep.end()) {
      ++it;
      continue;
    }
    if (execute(db_, "DETACH DATABASE " + quoteIdentifier(it->schema)) != SQLITE_OK) return false;
    it = attachments_.erase(it);
  }
  return true;
}

// The scan is ended first because its statement belongs to the route in use until now. The
// position stays, so the next step goes on from the same place through the new connection.
void RecordFile::routeThrough(sqlite3* connection, const std::string& schemaName) {
  endScan();
  transactionRoute_ = std::make_unique<Route>(connection, layout(), schemaName);
}

void RecordFile::endRoute() {
  // Must come before the reset, which destroys the statements that the cursor may point at.
  endScan();
  transactionRoute_.reset();
}

// A negative key number means record order, which has no key parts.
int RecordFile::keyParts(int key) const { return key < 0 ? 0 : layout().keys[static_cast<size_t>(key)].count; }

// Called ahead of each write. A cursor remembers the generation it was opened in, and step does
// not continue one from an earlier generation.
void RecordFile::changed() {
  endScan();
  ++generation_;
}

// The open scan is not part of the state: the position's values and record number are enough for a
// later step to open a new one.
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

// Like restoreState, but the buffer keeps its present content. A put after this compares that
// content with the restored copies and writes the fields that differ.
void RecordFile::restoreStanding(const SavedState& state) {
  endScan();
  loadedBytes_ = state.loadedBytes;
  loadedMemo_ = state.loadedMemo;
  held_ = state.held;
  fromFile_ = state.fromFile;
  position_ = Position{state.key, static_cast<At>(state.at), state.values, state.rowid};
}

// held_ is left alone, so put still writes to the record held before, while bookmark and the
// duplicate check treat the buffer as a new record.
void RecordFile::clear() {
  record_.clear();
  fromFile_ = false;
}

void RecordFile::endScan() {
  // Resetting lets go of the statement's read on the file. position_ is not touched, so the scan
  // can be taken up again.
  if (cursor_.statement != nullptr) cursor_.statement->reset();
  cursor_ = {};
}

void RecordFile::set(KeyRef key) {
  endScan();
  position_ = Position{key.index, At::Start, {}, 0};
}

void RecordFile::setAt(KeyRef key) { setAt(key, keyParts(key.index)); }

// Positions on the first `parts` values of the key, taken from the buffer. The count is brought
// into range: for a key of three parts, 0 becomes 1 and 5 becomes 3. The key must have at least
// one part, so record order cannot be used here, as clamp needs an upper bound no lower than 1.
void RecordFile::setAt(KeyRef key, int parts) {
  endScan();
  std::vector<KeyValue> values = keyValuesFromBuffer(key.index);
  values.resize(static_cast<size_t>(std::clamp(parts, 1, keyParts(key.index))));
  position_ = Position{key.index, At::Value, std::move(values), 0};
}

// Takes the values from the mark, so the buffer may hold something else by now.
void RecordFile::setAt(KeyRef key, const Bookmark& mark, int parts) {
  endScan();
  std::vector<KeyValue> values = mark.values;
  values.resize(static_cast<size_t>(std::clamp(parts, 1, keyParts(key.index))));
  position_ = Position{key.index, At::Value, std::move(values), 0};
}

// Differs from setAfter only for a step forward, which reads the marked entry itself; going back,
// both bind the same bounds.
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

// The values come from the buffer and not from the position. The pointer is 0 when the buffer's
// content is not a record from the file.
Bookmark RecordFile::bookmark(KeyRef key) const { return {keyValuesFromBuffer(key.index), fromFile_ ? held_ : 0}; }

namespace {

bool samePrefixOf(const std::vector<KeyValue>& a, const std::vector<KeyValue>& b, int parts) {
  // Lists too short to hold `parts` values do not match, so a bookmark with fewer parts is never
  // read past its end.
  if (static_cast<size_t>(parts) > a.size() || static_cast<size_t>(parts) > b.size()) return false;
  return std::equal(a.begin(), a.begin() + parts, b.begin());
}

}  // namespace

bool RecordFile::samePrefix(const Bookmark& a, const Bookmark& b, int parts) { return samePrefixOf(a.values, b.values, parts); }

// Tells whether the entry last stepped to still has the range's first `parts` values, which lets a
// loop stop when it leaves the range.
bool RecordFile::positionWithin(const Bookmark& range, int parts) const { return samePrefixOf(range.values, position_.values, parts); }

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
  // A start has no values to bind.
  if (stmt == nullptr || p.at == At::Start) return stmt;
  int index = 1;
  // In record order an entry is known by its record number alone, so no key values are bound.
  if (p.at == At::Value || p.key >= 0) {
    for (const KeyValue& value : p.values) bindKeyValue(*stmt, index++, value);
  }
  if (p.at == At::Value) return stmt;
  // Before an entry, NEXT reads the entry itself: one record number lower is the bound.
  sqlite3_bind_int64(stmt->get(), index++, p.at == At::Before && forward ? p.rowid - 1 : p.rowid);
  // Reading forward along a key also needs the place where the next key value begins. After record
  // 7 with key (5, 41), the values bound are 5, 41, 7 and then 5, 42; before that record, 6 takes
  // the place of 7.
  if (forward && p.key >= 0) {
    for (size_t i = 0; i < p.values.size(); ++i) {
      bindKeyValue(*stmt, index++, i + 1 == p.values.size() ? successor(p.values[i]) : p.values[i]);
    }
  }
  return stmt;
}

bool RecordFile::passes(const Statement& stmt, std::span<const FieldValue> sieve) const {
  for (const FieldValue& wanted : sieve) {
    // Column 0 of the row is the record number, so field 0 is column 1.
    const int column = wanted.field + 1;
    if (const auto* text = std::get_if<std::string>(&wanted.value)) {
      const auto* stored = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), column));
      const std::string_view utf8(stored == nullptr ? "" : stored, static_cast<size_t>(sqlite3_column_bytes(stmt.get(), column)));
      // Text is compared by key form and not byte by byte, while numbers must be exactly equal.
      if (!sameKeyForm(utf8, *text)) return false;
    } else if (const auto* number = std::get_if<int64_t>(&wanted.value)) {
      if (sqlite3_column_int64(stmt.get(), column) != *number) return false;
    } else if (sqlite3_column_double(stmt.get(), column) != std::get<double>(wanted.value)) {
      return false;
    }
  }
  return true;
}

// Moves one entry and leaves the position on it. `load` says whether the buffer takes the record,
// and entries that do not pass the sieve are stepped over; an empty sieve passes everything.
Result RecordFile::step(bool forward, bool load, std::span<const FieldValue> sieve) {
  if (!isOpen()) return ErrorCode::FileNotOpen;
  // The open statement can go on only if nothing about the scan has changed. When the direction
  // turns, a new one starts from the last entry read: after A, B, C forward, a step back gives B.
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
    // The position stays on the last entry that was read, so a later step searches from there
    // again and can find records added since.
    endScan();
    if (rc == SQLITE_DONE) return Result::end(ErrorCode::RecordNotAvailable);
    return errorFromSqlite(rc);
  }
  // Comes after the sieve, so a record that does not pass never reaches the buffer.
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

// Moves without loading, so the buffer stays as it was; -3 goes back three entries. If the entries
// run out, the position stays on the last one reached and the end is reported.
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
  // Asks for a statement apart from the cursor's, with the same bounds that a step from here would
  // use.
  Statement* stmt = positionStatement(forward, false);
  if (stmt == nullptr) return false;
  StatementUse use(*stmt);
  return stmt->step() == SQLITE_ROW;
}

// A closed file or a fault also reads as the end, so a loop that waits for eof stops.
bool RecordFile::eof() { return !peek(true); }
bool RecordFile::bof() { return !peek(false); }

// Calls may be nested, and only the outermost begins a transaction. DEFERRED takes no lock until
// the first read; from then on the reads see one state of the file. Until the matching endReading,
// add, put and erase answer FileLocked.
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
  // An inner call only counts down: after two beginReading calls the second endReading commits. A
  // call without a beginning does nothing.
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

// The buffer is cleared first, so key fields that `values` leaves out are searched for as blank or
// 0. What the buffer held before is lost even when no record is found.
Result RecordFile::find(KeyRef key, std::span<const FieldValue> values) {
  clear();
  setFields(values);
  return get(key);
}

// Looks up the full key as the buffer holds it. The buffer is loaded only when a record is found,
// and this method does not set the position.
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

// 0 also stands for a closed file or a count that failed.
int64_t RecordFile::records() {
  Statement* stmt = isOpen() ? statement(kCount, true, -1, 0, false) : nullptr;
  if (stmt == nullptr) return 0;
  StatementUse use(*stmt);
  return stmt->step() == SQLITE_ROW ? sqlite3_column_int64(stmt->get(), 0) : 0;
}

// A fault reads as false here; findDuplicate tells the two apart.
bool RecordFile::duplicate(KeyRef key) { return isOpen() && stepDuplicate(key) == SQLITE_ROW; }

Result RecordFile::findDuplicate(KeyRef key) {
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  const int rc = stepDuplicate(key);
  if (rc == SQLITE_ROW) return finish({});
  if (rc == SQLITE_DONE) return finish(Result::end(ErrorCode::RecordNotFound));
  // SQLITE_OK is never the outcome of a step, so it can stand for a statement that could not be
  // had, with the reason in stepError_.
  return finish(rc == SQLITE_OK ? stepError_ : errorFromSqlite(rc));
}

// Looks for another record with the buffer's value of the key: SQLITE_ROW when there is one,
// SQLITE_DONE when none, an error code when the file could not tell (SQLITE_OK: no statement).
int RecordFile::stepDuplicate(KeyRef key) {
  Statement* stmt = statement(kDuplicate, true, key.index, 0, false);
  if (stmt == nullptr) return SQLITE_OK;
  StatementUse use(*stmt);
  int index = 1;
  for (const KeyValue& value : keyValuesFromBuffer(key.index)) bindKeyValue(*stmt, index++, value);
  // Passes the buffer's own record number so that it is not reported as its own duplicate; 0 for a
  // new record, as in bookmark.
  sqlite3_bind_int64(stmt->get(), index, fromFile_ ? held_ : 0);
  return stmt->step();
}

Result RecordFile::add() {
  if (reading()) return finish(ErrorCode::FileLocked);
  if (!isOpen()) return finish(ErrorCode::FileNotOpen);
  changed();
  Statement* stmt = statement(kInsert, true, -1, 0, false);
  if (stmt == nullptr) return finish(stepError_);
  StatementUse use(*stmt);
  // Field i goes to parameter i + 1. The memo and the key forms have column numbers of their own,
  // worked out in the constructor.
  for (int i = 0; i < record_.fieldCount(); ++i) bindColumn(*stmt, i + 1, i);
  if (memoColumn_ > 0) stmt->bindText(memoColumn_, std::string(clip(record_.memo())));
  for (int field : keyFormFields_) bindKeyForm(*stmt, keyFormColumns_[static_cast<size_t>(field)], field);
  const int rc = stmt->step();
  if (rc != SQLITE_DONE) return finish(errorFromSqlite(rc, route().db));
  // Asked of the route's connection, since SQLite keeps the last record number per connection and
  // a transaction may insert through another one.
  held_ = sqlite3_last_insert_rowid(route().db);
  fromFile_ = true;
  // From here the copies match the file, so a put that follows writes only what changed after the
  // add.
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
    // One bit per field: changes in fields 0 and 3 give 9. The fields must fit in the 64 bits, and
    // none may share the bit used for the memo.
    if (record_.fieldBytes(i) != record_.fieldBytes(loadedBytes_, i)) changedFields |= uint64_t{1} << i;
  }
  if (layout().memo.size > 0 && record_.memo() != loadedMemo_) changedFields |= schema::kMemoBit;

  int rc = SQLITE_DONE;
  // With nothing to write, the record is still looked up, so a put on one that has been deleted
  // meanwhile is reported just as an update would report it.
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
      // The key form must change together with its field, or the indexes would still file the
      // record under the old value.
      if (keyFormColumns_[static_cast<size_t>(i)] > 0) bindKeyForm(*stmt, keyFormColumns_[static_cast<size_t>(i)], i);
    }
    if ((changedFields & schema::kMemoBit) != 0) stmt->bindText(memoColumn_, std::string(clip(record_.memo())));
    // The number after the last column, so the record number has the same place whichever fields
    // the statement sets.
    sqlite3_bind_int64(stmt->get(), columnCount_ + 1, held_);
    rc = stmt->step();
    if (rc != SQLITE_DONE) return finish(errorFromSqlite(rc, route().db));
    // The update ran but matched no row: the held record is no longer in the file.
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
  if (rc != SQLITE_DONE) return finish(errorFromSqlite(rc, route().db));
  if (sqlite3_changes(route().db) == 0) return finish(ErrorCode::RecordNotAvailable);
  // Only the hold is given up; the buffer keeps its content, so add can write it again as a new
  // record. The position stays too, and next goes on from there.
  held_ = 0;
  fromFile_ = false;
  return finish({});
}

}  // namespace korv
