// Error codes and texts of the record-file operations (ERRORCODE() and ERROR()), and the
// outcome of one operation: done, no record where one was looked for (the end of a key
// for NEXT and PREVIOUS, a value not on file for GET), or a fault with its code and text,
// and where it happened and why when known (the file; SQLite's or the system's own words).
// A result cannot be ignored; a fault is never mistaken for the end of a file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace korv {

enum class ErrorCode : int {
  None = 0,
  FileNotFound = 2,
  TooManyOpenFiles = 4,
  AccessDenied = 5,
  FileLocked = 32,
  RecordNotAvailable = 33,
  RecordNotFound = 35,
  InvalidDataFile = 36,
  FileNotOpen = 37,
  DuplicateKey = 40,
  KeyFileMustBeRebuilt = 46,
  FileAlreadyOpen = 51,
  FileSystemError = 90,
  DiskFull = 91,
};

// The text ERROR() gives for a code; blank for 0.
std::string_view errorText(ErrorCode code);

class [[nodiscard]] Result {
 public:
  Result() = default;
  Result(ErrorCode code) : code_(code) {}  // NOLINT: any code but None is a fault
  // No record where one was looked for: 33 after NEXT/PREVIOUS/SKIP, 35 after GET.
  static Result end(ErrorCode code) {
    Result result(code);
    result.end_ = true;
    return result;
  }

  bool ok() const { return code_ == ErrorCode::None; }
  bool end() const { return end_; }
  bool fault() const { return !ok() && !end_; }
  explicit operator bool() const { return ok(); }

  ErrorCode code() const { return code_; }
  int number() const { return static_cast<int>(code_); }
  std::string_view text() const { return errorText(code_); }

  // The same fault said to be about `where` (a file, "HDRLOG.DAT") or caused by `why`; a
  // result that is no fault, or already says so, stays as it is.
  Result at(std::string_view where) const;
  Result because(std::string_view why) const;
  std::string_view where() const { return cause_ ? std::string_view(cause_->where) : std::string_view(); }
  std::string_view why() const { return cause_ ? std::string_view(cause_->why) : std::string_view(); }
  // "HDRLOG.DAT: DISK FULL (database or disk is full)": where, the text, why, as known.
  std::string message() const;
  // For the few places where the outcome truly does not matter (say why at the call).
  void ignore() const {}

  friend bool operator==(const Result& a, const Result& b) { return a.code_ == b.code_ && a.end_ == b.end_; }

 private:
  struct Cause {
    std::string where;
    std::string why;
  };
  ErrorCode code_ = ErrorCode::None;
  bool end_ = false;
  std::shared_ptr<const Cause> cause_;  // only a fault has one: a result that is fine costs nothing more
};

}  // namespace korv
