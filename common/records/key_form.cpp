/*
 * Makes the upper-case forms of text keys and compares texts by them.
 */
#include "common/records/key_form.h"

#include "common/values/text.h"
#include "common/values/utf8.h"

namespace korv {

std::string keyForm(std::string_view text) { return utf8::upper(clip(text)); }

bool sameKeyForm(std::string_view a, std::string_view b) {
  a = clip(a);
  b = clip(b);
  // Upper-casing other text can change its length (ß becomes SS), so the size test and the loop
  // below hold for ASCII alone.
  if (!utf8::isAscii(a) || !utf8::isAscii(b)) return keyForm(a) == keyForm(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (utf8::upper(static_cast<char32_t>(a[i])) != utf8::upper(static_cast<char32_t>(b[i]))) return false;
  }
  return true;
}

std::string keyFormSuccessor(std::string_view form) {
  std::string next(form);
  next += '\0';
  return next;
}

}  // namespace korv
