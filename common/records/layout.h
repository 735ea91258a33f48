// Record layouts as data: each data file is described by one table of field
// descriptors and its keys; the record buffer, the SQL schema and the key order are
// all derived from it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace korv {

enum class FieldType : uint8_t { String, Short, Long, Real, Decimal };

// What a number field stands for where the stored number is not the value itself: declared
// once here, so that no screen, report or tool undoes a stored sign by hand.
enum class FieldMeaning : uint8_t {
  AsStored,
  TripDay,    // a trip's date, its day number stored negated (the keys list the newest first)
  TimeOfDay,  // hundredths of a second after midnight plus one; 0 none
  Caught,     // a number of fish, stored negated (the keys list the biggest catch first)
};

struct FieldDesc {
  std::string_view name;
  FieldType type;
  int digits;    // STRING: its width; DECIMAL: digits before the point
  int decimals;  // DECIMAL: digits after the point
  FieldMeaning meaning = FieldMeaning::AsStored;

  // Bytes the field takes in the runtime's record (a number's place in the record buffer too).
  constexpr int size() const {
    switch (type) {
      case FieldType::String: return digits;
      case FieldType::Short: return 2;
      case FieldType::Long: return 4;
      case FieldType::Real: return 8;
      case FieldType::Decimal: return (digits + decimals + 2) / 2;
    }
    return 0;
  }
  constexpr bool isText() const { return type == FieldType::String; }
};

// The kinds a layout table names a field by: a storage type and its meaning.
namespace field_kind {
struct Kind {
  FieldType type;
  FieldMeaning meaning = FieldMeaning::AsStored;
};
inline constexpr Kind String{FieldType::String};
inline constexpr Kind Short{FieldType::Short};
inline constexpr Kind Long{FieldType::Long};
inline constexpr Kind Real{FieldType::Real};
inline constexpr Kind Decimal{FieldType::Decimal};
inline constexpr Kind TripDay{FieldType::Long, FieldMeaning::TripDay};
inline constexpr Kind TimeOfDay{FieldType::Long, FieldMeaning::TimeOfDay};
inline constexpr Kind Caught{FieldType::Long, FieldMeaning::Caught};
}  // namespace field_kind

inline constexpr int kMaxKeyComponents = 5;

struct KeyDesc {
  std::string_view name;
  bool unique = false;
  std::array<int, kMaxKeyComponents> components{};  // field indices in key order
  int count = 0;
};

// The memo kept with a record (only REMLOG has one).
struct MemoDesc {
  std::string_view name;
  int size = 0;
};

// The words of a record that its file's full-text index holds: one text field, or the memo
// (seen as lines of `lineWidth` characters, so that a word ending one line never runs into
// the word starting the next).
struct WordsDesc {
  static constexpr int kNone = -2;
  static constexpr int kMemo = -1;
  int field = kNone;  // a field index, kMemo or kNone
  int lineWidth = 0;
  constexpr bool any() const { return field != kNone; }
};

struct Layout {
  std::string_view fileName;  // e.g. "HDRLOG.DAT"
  std::string_view prefix;    // e.g. "HDR"; also the name of the table that holds the records
  std::span<const FieldDesc> fields;
  std::span<const KeyDesc> keys;
  MemoDesc memo;
  WordsDesc words;

  // The record's size in the runtime's own format (the record buffer keeps its fields otherwise).
  constexpr int recordSize() const {
    int total = 0;
    for (const auto& f : fields) total += f.size();
    return total;
  }
  // The key length of the runtime: the sum of the component widths.
  constexpr int keyLength(int key) const {
    int total = 0;
    const KeyDesc& k = keys[static_cast<size_t>(key)];
    for (int i = 0; i < k.count; ++i) total += fields[static_cast<size_t>(k.components[static_cast<size_t>(i)])].size();
    return total;
  }
};

// Builds a key from a comma-separated list of field names; an unknown name stops the compile.
consteval KeyDesc makeKey(std::span<const FieldDesc> fields, std::string_view name, bool unique, std::string_view components) {
  KeyDesc key{name, unique, {}, 0};
  while (!components.empty()) {
    const auto comma = components.find(',');
    const std::string_view part = components.substr(0, comma);
    int index = -1;
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].name == part) index = static_cast<int>(i);
    }
    if (index < 0 || key.count == kMaxKeyComponents) throw "key component is not a field of the file";
    key.components[static_cast<size_t>(key.count++)] = index;
    components = comma == std::string_view::npos ? std::string_view{} : components.substr(comma + 1);
  }
  return key;
}

// The words of a layout from the name of a field or of its memo; an unknown name stops the compile.
consteval WordsDesc makeWords(std::span<const FieldDesc> fields, MemoDesc memo, std::string_view name, int lineWidth) {
  if (name == memo.name) return {WordsDesc::kMemo, lineWidth};
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name == name) {
      if (!fields[i].isText()) throw "the words of a file are text";
      return {static_cast<int>(i), lineWidth};
    }
  }
  throw "the words are neither a field nor the memo of the file";
}

}  // namespace korv
