// What the one-pass baselines share: plain SQLite opened read-only, statements prepared once,
// a column's text as a view without its trailing blanks, texts numbered as they first come.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace korv::plain {

inline sqlite3* openReadOnly(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) std::abort();
  return db;
}

inline sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) std::abort();
  return stmt;
}

// The FROM and WHERE of a statement over one location's catches (?1: its key form), read in
// record order (the index kept out of the look-up), by the index SQLite picks, or by the time key.
inline std::string locationCatches(int order) {
  constexpr const char* kFrom[] = {"FROM DTL WHERE +LOCATION_KEYFORM = ?1", "FROM DTL WHERE LOCATION_KEYFORM = ?1",
                                   "FROM DTL INDEXED BY \"DTL:TIME_KEY\" WHERE LOCATION_KEYFORM = ?1"};
  return kFrom[order];
}

inline std::string_view textOf(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  std::string_view view(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
  while (!view.empty() && view.back() == ' ') view.remove_suffix(1);
  return view;
}

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// Texts numbered as they first come, looked up without a copy; `same` maps a text to the
// text it counts as (its upper case, for texts compared so), identity by default.
template <typename Same = std::nullptr_t>
class Texts {
 public:
  explicit Texts(Same same = nullptr) : same_(same) {}
  uint32_t number(std::string_view text) {
    const auto found = numbers_.find(text);
    if (found != numbers_.end()) return found->second;
    std::string counted(text);
    if constexpr (!std::is_same_v<Same, std::nullptr_t>) counted = same_(counted);
    const uint32_t n = byCounted_.try_emplace(std::move(counted), static_cast<uint32_t>(byCounted_.size())).first->second;
    numbers_.emplace(std::string(text), n);
    return n;
  }

 private:
  Same same_;
  std::unordered_map<std::string, uint32_t, TextHash, std::equal_to<>> numbers_;
  std::unordered_map<std::string, uint32_t> byCounted_;
};

}  // namespace korv::plain
