/*
 * Stands between the record file and SQLite's C interface. Values go in through bind and come back
 * through column, and result codes become Results that carry a message. The key form is also
 * offered to SQL as a function, so a condition can compare a column that has no stored key form.
 * Functions and collations belong to one connection: register them there before preparing a
 * statement that names them.
 */
#include "common/records/sqlite_statement.h"

#include <cstring>

#include <algorithm>
#include <mutex>

#include "common/records/key_form.h"

namespace korv {
namespace {

// The low byte is the primary code, so an extended code falls into its family's case. Telling a
// duplicate key from other constraints, or a damaged index from a damaged file, takes the whole
// code: 2067 (unique) is 19 + 8 * 256, while a bare 19 becomes FileSystemError.
Result faultOfSqlite(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return {};
    case SQLITE_CONSTRAINT:
      return rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY ? ErrorCode::DuplicateKey : ErrorCode::FileSystemError;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN: return ErrorCode::AccessDenied;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ErrorCode::FileLocked;
    case SQLITE_NOTADB: return ErrorCode::InvalidDataFile;
    case SQLITE_CORRUPT: return rc == SQLITE_CORRUPT_INDEX ? ErrorCode::KeyFileMustBeRebuilt : ErrorCode::InvalidDataFile;
    case SQLITE_FULL: return ErrorCode::DiskFull;
    default: return ErrorCode::FileSystemError;
  }
}

}  // namespace

Result errorFromSqlite(int rc) { return faultOfSqlite(rc).because(sqlite3_errstr(rc)); }

// For I/O, full-disk and cannot-open errors the operating system's reason replaces SQLite's
// general text; the ErrorCode stays the same. Without a connection or a system error number,
// SQLite's text is used.
Result errorFromSqlite(int rc, sqlite3* db) {
  const int primary = rc & 0xFF;
  const int system = db != nullptr ? sqlite3_system_errno(db) : 0;
  if ((primary != SQLITE_IOERR && primary != SQLITE_FULL && primary != SQLITE_CANTOPEN) || system == 0) return errorFromSqlite(rc);
  return faultOfSqlite(rc).because(std::strerror(system));
}

void Statement::bind(int index, const SqlValue& value) {
  if (const auto* i = std::get_if<int64_t>(&value)) {
    sqlite3_bind_int64(stmt_, index, *i);
  } else if (const auto* d = std::get_if<double>(&value)) {
    sqlite3_bind_double(stmt_, index, *d);
  } else {
    bindText(index, std::get<std::string>(value));
  }
}

// Columns count from 0, where bind's parameters count from 1. NULL comes back as empty text, so a
// caller cannot tell the two apart.
SqlValue Statement::column(int index) const {
  switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_column_int64(stmt_, index));
    case SQLITE_FLOAT: return sqlite3_column_double(stmt_, index);
    case SQLITE_NULL: return std::string();
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
      return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt_, index)));
    }
  }
}

// On failure the Statement is empty and the reason remains only in the connection: read
// sqlite3_errcode before making another call on it.
Statement prepare(sqlite3* db, const std::string& sql, bool persistent) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql.c_str(), -1, persistent ? SQLITE_PREPARE_PERSISTENT : 0, &raw, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(raw);
    return Statement();
  }
  return Statement(raw);
}

int execute(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

std::string quoteIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    // A quote inside a name is doubled: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

void setUpSqlite() {
  // The settings hold only before SQLite's first use in the process; a later call is refused
  // by SQLite and changes nothing, so it is made once.
  static std::once_flag once;
  std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

namespace {

// The short path must give exactly what keyForm gives, because select() compares this function's
// result with a parameter made by keyForm. NULL yields empty text.
void keyFormFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
  const auto size = static_cast<size_t>(sqlite3_value_bytes(arguments[0]));
  const std::string_view utf8 = text == nullptr ? std::string_view() : std::string_view(text, size);
  // Most texts are plain ASCII: their key form is their upper case without trailing blanks.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    char buffer[128];
    // For all blanks find_last_not_of returns npos, and npos + 1 wraps to 0, leaving an empty
    // text.
    const std::string_view clipped = utf8.substr(0, utf8.find_last_not_of(' ') + 1);
    if (clipped.size() <= sizeof buffer) {
      for (size_t i = 0; i < clipped.size(); ++i) {
        const char c = clipped[i];
        buffer[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
      }
      // SQLITE_TRANSIENT makes SQLite copy the text, as the buffer ends with this call.
      sqlite3_result_text(context, buffer, static_cast<int>(clipped.size()), SQLITE_TRANSIENT);
      return;
    }
  }
  const std::string form = keyForm(utf8);
  sqlite3_result_text(context, form.data(), static_cast<int>(form.size()), SQLITE_TRANSIENT);
}

// SQLite passes lengths in bytes and no terminating zero. Texts with the same key form compare as
// equal.
int compareFirstSchemaKeys(void*, int lengthA, const void* a, int lengthB, const void* b) {
  const std::string x = keyForm({static_cast<const char*>(a), static_cast<size_t>(lengthA)});
  const std::string y = keyForm({static_cast<const char*>(b), static_cast<size_t>(lengthB)});
  return x.compare(y);
}

}  // namespace

int registerFunctions(sqlite3* db) {
  return sqlite3_create_function(db, "korv_keyform", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, keyFormFunction, nullptr, nullptr);
}

int registerFirstSchemaCollation(sqlite3* db) {
  return sqlite3_create_collation(db, "KORVKEY", SQLITE_UTF8, nullptr, compareFirstSchemaKeys);
}

}  // namespace korv
