// The stored form of a text key component: the upper-case CP437 text without trailing
// blanks, each byte written as the Unicode code point of the same number (so the column
// holds valid text). Compared byte by byte, as SQLite compares text by default, key forms
// order as the blank-padded upper-case CP437 texts do: case is ignored, "LAKE ERIE" sorts
// before "LAKE ERIE EAST", and any tool can read, search and check the indexes.
#pragma once

#include <string>
#include <string_view>

namespace korv {

std::string keyForm(std::string_view cp437Text);

// keyForm(a) == keyForm(b), found without making either.
bool sameKeyForm(std::string_view a, std::string_view b);

// The smallest key form greater than `form` (the form with a NUL byte after it).
std::string keyFormSuccessor(std::string_view form);

}  // namespace korv
