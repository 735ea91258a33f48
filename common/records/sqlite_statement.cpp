#include "common/records/sqlite_statement.h"

namespace korv {

FileError errorFromSqlite(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return ErrorCode::None;
    case SQLITE_CONSTRAINT:
      return rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY ? ErrorCode::DuplicateKey
                                                                                 : ErrorCode::FileSystemError;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN: return ErrorCode::AccessDenied;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ErrorCode::FileLocked;
    case SQLITE_NOTADB: return ErrorCode::InvalidDataFile;
    case SQLITE_CORRUPT:
      return rc == SQLITE_CORRUPT_INDEX ? ErrorCode::KeyFileMustBeRebuilt : ErrorCode::InvalidDataFile;
    case SQLITE_FULL: return ErrorCode::DiskFull;
    default: return ErrorCode::FileSystemError;
  }
}

void Statement::bind(int index, const SqlValue& value) {
  if (const auto* i = std::get_if<int64_t>(&value)) {
    sqlite3_bind_int64(stmt_, index, *i);
  } else if (const auto* d = std::get_if<double>(&value)) {
    sqlite3_bind_double(stmt_, index, *d);
  } else {
    const auto& text = std::get<std::string>(value);
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
}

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

int execute(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }

std::string quoteIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace korv
