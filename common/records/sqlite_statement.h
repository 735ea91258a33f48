// Inside the record layer only: thin ownership wrappers over SQLite handles, the mapping
// of SQLite's result codes to the runtime's error codes, and the SQL functions the layer
// registers on its own connections.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "common/values/result.h"

namespace korv {

// A value bound to or read from SQL: integers, reals, or UTF-8 text.
using SqlValue = std::variant<int64_t, double, std::string>;

// SQLite set up for the process before its first connection; every opening calls it first.
// It keeps no statistics of its memory: those take one lock of the whole process at every
// allocation, which threads reading files side by side would queue on.
void setUpSqlite();

Result errorFromSqlite(int resultCode);
// The same for a failure of connection `db`: a failed read or write of the file is said in
// the system's own words ("File too large", "No space left on device") when it gives them.
Result errorFromSqlite(int resultCode, sqlite3* db);

// A prepared statement. A statement stepped for a single answer is reset by a
// StatementUse; a cursor keeps one open while it is stepped on.
class Statement {
 public:
  Statement() = default;
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  Statement(Statement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}
  Statement& operator=(Statement&& other) noexcept {
    std::swap(stmt_, other.stmt_);
    return *this;
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  sqlite3_stmt* get() const { return stmt_; }
  explicit operator bool() const { return stmt_ != nullptr; }

  void bind(int index, const SqlValue& value);
  void bindText(int index, std::string_view text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  int step() { return sqlite3_step(stmt_); }
  void reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  SqlValue column(int index) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Resets a statement when the scope that stepped it ends, so no read stays open.
class StatementUse {
 public:
  explicit StatementUse(Statement& statement) : statement_(statement) {}
  ~StatementUse() { statement_.reset(); }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  Statement& statement_;
};

Statement prepare(sqlite3* db, const std::string& sql, bool persistent = false);

// Runs SQL without results (schema changes, transaction control).
int execute(sqlite3* db, const std::string& sql);

// Quotes an identifier for SQL: "name" with inner quotes doubled.
std::string quoteIdentifier(std::string_view name);

// korv_keyform(text): the key form of a text column (for comparing fields that have no
// key-form column of their own). Only this layer's statements use it; no schema does.
int registerFunctions(sqlite3* db);
// The key collation of the first schema, so that its indexes can be dropped.
int registerFirstSchemaCollation(sqlite3* db);

}  // namespace korv
