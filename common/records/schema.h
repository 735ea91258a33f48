// The SQL form of a layout: one table named by the prefix, one column per field (text
// as TEXT, numbers as INTEGER or REAL), the memo as a last TEXT column, and one index
// per key. String key components compare by their upper-case CP437 form (KORVKEY).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/records/layout.h"

namespace korv::schema {

// Marks a database as one of this system's data files ("KORV").
inline constexpr int kApplicationId = 0x4B4F5256;
inline constexpr std::string_view kKeyCollation = "KORVKEY";

std::string columnType(const FieldDesc& field);
int columnCount(const Layout& layout);  // fields plus the memo
// (name, declared type) of every column, in order.
std::vector<std::pair<std::string, std::string>> columns(const Layout& layout);

std::string createTable(const Layout& layout);
std::string indexName(const Layout& layout, int key);
std::string createIndex(const Layout& layout, int key);

// Statement texts over the table in `schemaName` (main, or the name a transaction attached it as).
struct Sql {
  const Layout& layout;
  std::string table;  // "schema"."PREFIX"

  Sql(const Layout& l, std::string_view schemaName);

  std::string selectColumns() const;  // rowid and every column
  std::string first(int key, bool forward) const;
  std::string sameKey(int key, bool forward) const;           // equal key, rowid beyond ?n+1
  std::string beyond(int key, int level, bool forward) const;  // equal first level-1 parts, part `level` beyond
  std::string prefix(int key, int parts, bool forward) const;  // the first or last entry with equal first parts
  std::string byRowid() const;
  std::string insert() const;
  std::string update() const;
  std::string remove() const;
  std::string count() const;

  // Record order (by record number) stands in as a key with no parts.
  bool isRecordOrder(int key) const { return key < 0; }
  std::string orderBy(int key, bool forward) const;
  std::string component(int key, int part) const;  // the column, with the key collation for text
};

}  // namespace korv::schema
