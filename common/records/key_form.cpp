#include "common/records/key_form.h"

#include "common/values/cp437.h"
#include "common/values/text.h"

namespace korv {

std::string keyForm(std::string_view cp437Text) {
  const std::string_view text = clip(cp437Text);
  std::string form;
  form.reserve(text.size() + 8);
  for (char c : text) {
    const uint8_t byte = cp437::upper(static_cast<uint8_t>(c));
    if (byte < 0x80) {
      form += static_cast<char>(byte);
    } else {
      form += static_cast<char>(0xC0 | (byte >> 6));
      form += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return form;
}

bool sameKeyForm(std::string_view a, std::string_view b) {
  a = clip(a);
  b = clip(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (cp437::upper(static_cast<uint8_t>(a[i])) != cp437::upper(static_cast<uint8_t>(b[i]))) return false;
  }
  return true;
}

std::string keyFormSuccessor(std::string_view form) {
  std::string next(form);
  next += '\0';
  return next;
}

}  // namespace korv
