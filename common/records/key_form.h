// The stored form of a text key component: the text's upper case without trailing blanks,
// accents composed (NFC; Unicode's full upper-case mapping, from libunistring). Compared byte
// by byte, as SQLite compares text by default, key forms order by code point of that upper
// case, which is the one sort order of lists, keys and reports: case is ignored ("ørret" and
// "ØRRET" are one key), "LAKE ERIE" sorts before "LAKE ERIE EAST", and plain ASCII text keeps
// the key form it has always had, so that any tool can read, search and check the indexes.
#pragma once

#include <string>
#include <string_view>

namespace korv {

std::string keyForm(std::string_view text);

// keyForm(a) == keyForm(b), without making either when both are ASCII.
bool sameKeyForm(std::string_view a, std::string_view b);

// The key form of a text that comes in runs (the location of records read location by
// location): worked out once a run, not once a record. text() is the text last given.
class RunKeyForm {
 public:
  const std::string& of(std::string_view text) {
    if (!formed_ || text != text_) {
      text_ = text;
      form_ = keyForm(text);
      formed_ = true;
    }
    return form_;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::string form_;
  bool formed_ = false;
};

// The smallest key form greater than `form` (the form with a NUL byte after it).
std::string keyFormSuccessor(std::string_view form);

}  // namespace korv
