// STRING(n) variables outside records (globals, locals): n characters, blank-padded.
#pragma once

#include <string>
#include <string_view>

#include "common/values/text.h"

namespace korv {

template <int N>
class FixedString {
 public:
  FixedString() : text_(N, ' ') {}
  FixedString(std::string_view text) : text_(fit(text, N)) {}  // NOLINT: assigned like the runtime's strings
  FixedString& operator=(std::string_view text) {
    text_ = fit(text, N);
    return *this;
  }

  const std::string& str() const { return text_; }
  std::string_view clip() const { return korv::clip(text_); }
  bool empty() const { return clip().empty(); }
  static constexpr int width() { return N; }
  operator std::string_view() const { return text_; }

  friend bool operator==(const FixedString& a, std::string_view b) { return a.clip() == korv::clip(b); }

 private:
  std::string text_;
};

}  // namespace korv
