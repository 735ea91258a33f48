// Inside the record file (its own sources only): the connection a file's statements run on
// and the statements prepared there, cached by what they do.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/records/record_file.h"
#include "common/records/schema.h"
#include "common/records/sqlite_statement.h"

namespace korv {

enum StatementKind { kFirst, kFrom, kAfter, kEqual, kDuplicate, kByRowid, kInsert, kDelete, kCount, kExists };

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
  // By the statement's text as given, looked up without a copy of it.
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  std::unordered_map<std::string, Statement, TextHash, std::equal_to<>> kept;
  // The statements of passes (rowsOf) that have ended, by their text, for the next pass of
  // the same kind: a screen that reads the same range again prepares nothing.
  std::unordered_map<std::string, std::vector<std::unique_ptr<Statement>>, TextHash, std::equal_to<>> idlePasses;

  std::unique_ptr<Statement> idlePass(std::string_view text) {
    const auto found = idlePasses.find(text);
    if (found == idlePasses.end() || found->second.empty()) return nullptr;
    std::unique_ptr<Statement> statement = std::move(found->second.back());
    found->second.pop_back();
    return statement;
  }
};

}  // namespace korv
