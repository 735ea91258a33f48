#include "common/records/schema.h"

#include "common/records/sqlite_statement.h"

namespace korv::schema {

std::string columnType(const FieldDesc& field) {
  switch (field.type) {
    case FieldType::String: return "TEXT";
    case FieldType::Real: return "REAL";
    case FieldType::Decimal: return field.decimals == 0 ? "INTEGER" : "REAL";
    default: return "INTEGER";
  }
}

int columnCount(const Layout& layout) {
  return static_cast<int>(layout.fields.size()) + (layout.memo.size > 0 ? 1 : 0);
}

std::vector<std::pair<std::string, std::string>> columns(const Layout& layout) {
  std::vector<std::pair<std::string, std::string>> all;
  for (const auto& f : layout.fields) all.emplace_back(f.name, columnType(f));
  if (layout.memo.size > 0) all.emplace_back(layout.memo.name, "TEXT");
  return all;
}

std::string createTable(const Layout& layout) {
  std::string sql = "CREATE TABLE " + quoteIdentifier(layout.prefix) + "(";
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += quoteIdentifier(layout.fields[i].name) + " " + columnType(layout.fields[i]);
  }
  if (layout.memo.size > 0) sql += ", " + quoteIdentifier(layout.memo.name) + " TEXT";
  return sql + ")";
}

std::string indexName(const Layout& layout, int key) {
  return std::string(layout.prefix) + ":" + std::string(layout.keys[static_cast<size_t>(key)].name);
}

std::string createIndex(const Layout& layout, int key) {
  const KeyDesc& k = layout.keys[static_cast<size_t>(key)];
  std::string sql = k.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
  sql += quoteIdentifier(indexName(layout, key)) + " ON " + quoteIdentifier(layout.prefix) + "(";
  for (int i = 0; i < k.count; ++i) {
    const FieldDesc& f = layout.fields[static_cast<size_t>(k.components[static_cast<size_t>(i)])];
    if (i > 0) sql += ", ";
    sql += quoteIdentifier(f.name);
    if (f.isText()) sql += " COLLATE " + std::string(kKeyCollation);
  }
  return sql + ")";
}

Sql::Sql(const Layout& l, std::string_view schemaName)
    : layout(l), table(quoteIdentifier(schemaName) + "." + quoteIdentifier(l.prefix)) {}

std::string Sql::selectColumns() const {
  std::string cols = "SELECT rowid";
  for (const auto& f : layout.fields) cols += ", " + quoteIdentifier(f.name);
  if (layout.memo.size > 0) cols += ", " + quoteIdentifier(layout.memo.name);
  return cols + " FROM " + table;
}

std::string Sql::component(int key, int part) const {
  const KeyDesc& k = layout.keys[static_cast<size_t>(key)];
  const FieldDesc& f = layout.fields[static_cast<size_t>(k.components[static_cast<size_t>(part)])];
  std::string column = quoteIdentifier(f.name);
  if (f.isText()) column += " COLLATE " + std::string(kKeyCollation);
  return column;
}

std::string Sql::orderBy(int key, bool forward) const {
  const std::string direction = forward ? "" : " DESC";
  std::string sql = " ORDER BY ";
  if (!isRecordOrder(key)) {
    for (int i = 0; i < layout.keys[static_cast<size_t>(key)].count; ++i) sql += component(key, i) + direction + ", ";
  }
  return sql + "rowid" + direction + " LIMIT 1";
}

std::string Sql::first(int key, bool forward) const { return selectColumns() + orderBy(key, forward); }

std::string Sql::sameKey(int key, bool forward) const {
  std::string where = " WHERE ";
  int parameter = 1;
  if (!isRecordOrder(key)) {
    for (int i = 0; i < layout.keys[static_cast<size_t>(key)].count; ++i) {
      where += component(key, i) + " = ?" + std::to_string(parameter++) + " AND ";
    }
  }
  where += std::string("rowid ") + (forward ? ">" : "<") + " ?" + std::to_string(parameter);
  return selectColumns() + where + " ORDER BY rowid" + (forward ? "" : " DESC") + " LIMIT 1";
}

std::string Sql::beyond(int key, int level, bool forward) const {
  std::string where = " WHERE ";
  for (int i = 0; i < level - 1; ++i) where += component(key, i) + " = ?" + std::to_string(i + 1) + " AND ";
  where += component(key, level - 1) + (forward ? " > ?" : " < ?") + std::to_string(level);
  return selectColumns() + where + orderBy(key, forward);
}

std::string Sql::prefix(int key, int parts, bool forward) const {
  std::string where = " WHERE ";
  for (int i = 0; i < parts; ++i) where += (i > 0 ? " AND " : "") + component(key, i) + " = ?" + std::to_string(i + 1);
  return selectColumns() + where + orderBy(key, forward);
}

std::string Sql::byRowid() const { return selectColumns() + " WHERE rowid = ?1"; }

std::string Sql::insert() const {
  std::string names;
  std::string values;
  const int columns = columnCount(layout);
  for (int i = 0; i < columns; ++i) {
    const std::string_view name =
        i < static_cast<int>(layout.fields.size()) ? layout.fields[static_cast<size_t>(i)].name : layout.memo.name;
    names += (i > 0 ? ", " : "") + quoteIdentifier(name);
    values += (i > 0 ? ", ?" : "?") + std::to_string(i + 1);
  }
  return "INSERT INTO " + table + "(" + names + ") VALUES(" + values + ")";
}

std::string Sql::update() const {
  std::string sets;
  const int columns = columnCount(layout);
  for (int i = 0; i < columns; ++i) {
    const std::string_view name =
        i < static_cast<int>(layout.fields.size()) ? layout.fields[static_cast<size_t>(i)].name : layout.memo.name;
    sets += (i > 0 ? ", " : "") + quoteIdentifier(name) + " = ?" + std::to_string(i + 1);
  }
  return "UPDATE " + table + " SET " + sets + " WHERE rowid = ?" + std::to_string(columns + 1);
}

std::string Sql::remove() const { return "DELETE FROM " + table + " WHERE rowid = ?1"; }

std::string Sql::count() const { return "SELECT count(*) FROM " + table; }

}  // namespace korv::schema
