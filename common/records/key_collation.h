// The order of string key components: by the upper-case CP437 form, blank-padded, so
// that "lake erie" and "LAKE ERIE" are one key value and sort together.
#pragma once

#include <sqlite3.h>

#include <string_view>

namespace korv {

// Compares two UTF-8 texts as key components: <0, 0 or >0.
int compareKeyText(std::string_view a, std::string_view b);

// Makes the comparison available to SQL on this connection as COLLATE KORVKEY.
int registerKeyCollation(sqlite3* db);

}  // namespace korv
