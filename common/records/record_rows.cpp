// The record file's rows: the statements it prepares (cached by what they do), and a
// record's fields, memo and key forms between the buffer and a statement's columns.
#include <cassert>
#include <cstring>

#include "common/records/key_form.h"
#include "common/records/record_route.h"
#include "common/values/text.h"

namespace korv {
namespace {

// Statements are cached by what they do; a cursor's statements apart from those answered
// at once, so that a test such as eof() never disturbs a scan in progress.
uint32_t statementId(int kind, bool forward, int key, int parts, bool cursor) {
  // The id is a mixed-radix number: kind and direction, then key + 1 in 64 steps, parts in 8,
  // cursor in 2. The shift by one gives record order, key -1, the digit 0. For kFrom, forward, key
  // 0, 2 parts, cursor: 1 * 2 + 1 = 3, 3 * 64 + 1 = 193, 193 * 8 + 2 = 1546, 1546 * 2 + 1 = 3093.
  // A value outside the asserted ranges would spill into the next digit and fetch another
  // statement.
  assert(key >= -1 && key < 62 && parts >= 0 && parts < 8);
  return static_cast<uint32_t>(((((kind * 2 + (forward ? 1 : 0)) * 64 + (key + 1)) * 8 + parts) * 2) + (cursor ? 1 : 0));
}

}  // namespace

// Looks the statement up by id and prepares it on first use. The pointer refers into the route's
// map, whose elements stay put when it grows, so it holds as long as the entry does. Null means
// the prepare failed and stepError_ says why.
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
    case kExists: text = "SELECT 1 FROM " + quoteIdentifier(r.schema) + "." + quoteIdentifier(layout().prefix) + " WHERE rowid = ?1"; break;
  }
  Statement prepared = prepare(r.db, text, true);
  if (!prepared) {
    // Read the code before another call on this connection replaces it.
    stepError_ = errorFromSqlite(sqlite3_errcode(r.db));
    // A null result must come with an error, so a code that maps to ok is turned into
    // FileSystemError.
    if (stepError_.ok()) stepError_ = ErrorCode::FileSystemError;
    return nullptr;
  }
  return &r.statements.emplace(id, std::move(prepared)).first->second;
}

// The whole 64-bit mask is the cache key, since each set of changed fields has its own SET list;
// it would not fit the 32-bit ids of the other map. The mask must name at least one column, as an
// empty SET list does not parse.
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

// Text is compared by its key form, the same form bindKeyForm() stores, so values from the buffer
// and from a row can be matched.
KeyValue RecordFile::keyValue(int field) const {
  if (record_.field(field).isText()) return keyForm(record_.text(field));
  return record_.integer(field);
}

// Values come in component order, the order of ?1 .. ?n in the key statements. The key must be 0
// or more; record order is not handled here.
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

// Fills the caller's vector in place, so a scan can reuse it row after row. Record order (key -1)
// has no values and leaves it empty.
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
    // Column 0 is the record number, so a positive number marks a field with a key form; the
    // others are read as integers.
    if (keyFormColumn > 0) {
      // Fetch the text before its byte count: the count then belongs to the UTF-8 form just
      // returned. A NULL column gives a null pointer and length 0, read as empty text.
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
  // The cases must agree with columnType(): a decimal without decimals is bound as an integer, one
  // with decimals as a double.
  const FieldDesc& f = record_.field(index);
  switch (f.type) {
    case FieldType::String: stmt.bindText(column, std::string(clip(record_.text(index)))); break;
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

void RecordFile::bindKeyForm(Statement& stmt, int column, int index) const { stmt.bindText(column, keyForm(record_.text(index))); }

// The inverse of bindColumn(), case for case. The column is passed apart from the field because
// column 0 of a full row is the record number.
void RecordFile::loadField(const Statement& stmt, int column, int i) {
  sqlite3_stmt* s = stmt.get();
  const FieldDesc& f = record_.field(i);
  switch (f.type) {
    case FieldType::String: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
      const std::string_view stored(text == nullptr ? "" : text, static_cast<size_t>(sqlite3_column_bytes(s, column)));
      record_.setText(i, stored);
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

// Needs a row shaped by Sql::selectColumns(), as columns are taken by position: with 3 fields,
// columns 1 to 3 and the memo in 4. The key forms after them are not loaded.
void RecordFile::loadRow(const Statement& stmt) {
  sqlite3_stmt* s = stmt.get();
  for (int i = 0; i < record_.fieldCount(); ++i) loadField(stmt, i + 1, i);
  if (layout().memo.size > 0) {
    const int column = record_.fieldCount() + 1;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    const auto size = static_cast<size_t>(sqlite3_column_bytes(s, column));
    record_.setMemo(text == nullptr ? std::string_view() : std::string_view(text, size));
  }
  held_ = sqlite3_column_int64(s, 0);
  fromFile_ = true;
  // Copied last, once the fields and memo are set, so the copies show the record as it was read.
  loadedBytes_.assign(record_.bytes());
  loadedMemo_.assign(record_.memo());
}

}  // namespace korv
