/*
 * Compares two key texts one character at a time as upper-case CP437 bytes, and hands that
 * comparison to SQLite through a callback.
 */
#include "common/records/key_collation.h"

#include "common/records/schema.h"
#include "common/runtime/cp437.h"

namespace korv {
namespace {

// Reads texts stored as UTF-8 back as CP437 bytes, one at a time; blanks after the end.
class KeyReader {
 public:
  explicit KeyReader(std::string_view text) : text_(text) {}
  bool done() const { return pos_ >= text_.size(); }

  uint8_t next() {
    if (done()) return ' ';
    const auto lead = static_cast<uint8_t>(text_[pos_]);
    if (lead < 0x80) {
      ++pos_;
      return cp437::upper(lead);
    }
    // The lead byte gives the sequence length: 0xC3 means 2, 0xE2 means 3. A stray continuation
    // byte counts as 1, so the reader still moves on.
    const size_t length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    const std::string_view sequence = text_.substr(pos_, length);
    pos_ += length;
    const std::string byte = cp437::fromUtf8(sequence);
    // A character that yields no CP437 byte takes the highest value, and two such characters
    // compare equal.
    return byte.empty() ? 0xFF : cp437::upper(static_cast<uint8_t>(byte[0]));
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

int collate(void*, int lengthA, const void* a, int lengthB, const void* b) {
  return compareKeyText({static_cast<const char*>(a), static_cast<size_t>(lengthA)},
                        {static_cast<const char*>(b), static_cast<size_t>(lengthB)});
}

}  // namespace

int compareKeyText(std::string_view a, std::string_view b) {
  KeyReader left(a);
  KeyReader right(b);
  // Runs until both texts end; the shorter one yields blanks meanwhile, so "AB" equals "AB" with
  // blanks after it.
  while (!left.done() || !right.done()) {
    const uint8_t x = left.next();
    const uint8_t y = right.next();
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

int registerKeyCollation(sqlite3* db) {
  return sqlite3_create_collation(db, std::string(schema::kKeyCollation).c_str(), SQLITE_UTF8, nullptr, collate);
}

}  // namespace korv
