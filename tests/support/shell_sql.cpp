/*
 * Opens a SQLite connection of its own for each call, so calls share nothing but the file.
 */
#include "tests/support/shell_sql.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace korv::testing {

void shellRun(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* message = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  // SQLite allocated the message, so its own free must release it; null after success, which is
  // harmless.
  sqlite3_free(message);
  sqlite3_close(db);
}

std::vector<std::string> shellRows(const std::filesystem::path& file, const std::string& sql) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    std::string row;
    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
      // A NULL column comes back as a null pointer and reads as empty text: 1, NULL, 'a' gives
      // "1||a".
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
      row += (i > 0 ? "|" : "") + std::string(text == nullptr ? "" : text);
    }
    rows.push_back(row);
  }
  // Must precede the close, which refuses while a statement is open.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

}  // namespace korv::testing
