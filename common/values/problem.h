// What went wrong in work that is no record operation (a report written or printed, a
// setting saved, a report viewed, a value imported), said whole; none when it went well.
// A record operation's own outcome is a Result, and Problem::of says it the same way.
#pragma once

#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/values/result.h"

namespace korv {

class [[nodiscard]] Problem {
 public:
  Problem() = default;  // none
  // A problem said in words; made on purpose (no text turns into a problem by itself, so
  // an empty string can never pass for success or failure unseen).
  explicit Problem(std::string what) : what_(std::move(what)) {}
  explicit Problem(const char* what) : what_(what) {}
  static Problem of(const Result& result) { return result.fault() ? Problem(result.message()) : Problem(); }
  // A failed system call about `what` (a path, usually): "what: the system's reason".
  static Problem system(std::string_view what, int error);
  // The same, of the error code a std::filesystem call gave.
  static Problem system(std::string_view what, const std::error_code& error) { return Problem(std::string(what) + ": " + error.message()); }

  explicit operator bool() const { return !what_.empty(); }  // there is one
  const std::string& message() const { return what_; }
  // The same problem said to be about `where` ("KORV.CFG: ...").
  Problem at(std::string_view where) const { return what_.empty() ? *this : Problem(std::string(where) + ": " + what_); }

  // A problem is its text ("" is none), as tests compare and print it.
  friend bool operator==(const Problem& problem, std::string_view text) { return problem.what_ == text; }
  friend void PrintTo(const Problem& problem, std::ostream* out) { *out << '"' << problem.what_ << '"'; }

 private:
  std::string what_;
};

inline Problem Problem::system(std::string_view what, int error) { return Problem(std::string(what) + ": " + std::strerror(error)); }

}  // namespace korv
