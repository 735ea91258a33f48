// A value made, or the problem that kept it from being made: what a function that makes
// something returns, instead of an optional beside a problem passed in to be filled.
#pragma once

#include <cassert>
#include <optional>
#include <utility>

#include "common/values/problem.h"

namespace korv {

template <typename T>
class [[nodiscard]] OrProblem {
 public:
  OrProblem(T value) : value_(std::move(value)) {}                                 // NOLINT: made
  OrProblem(Problem problem) : problem_(std::move(problem)) { assert(problem_); }  // NOLINT: not made

  explicit operator bool() const { return value_.has_value(); }  // made
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // Why it was not made (none when it was).
  const Problem& problem() const { return problem_; }
  // The value moved out, for a holder that outlives this answer.
  std::optional<T> take() && { return std::move(value_); }

 private:
  std::optional<T> value_;
  Problem problem_;
};

}  // namespace korv
