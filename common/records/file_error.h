// Error codes and texts of the record-file operations (ERRORCODE() and ERROR()).
#pragma once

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

// The outcome of a record-file operation. True when it failed: `if (auto e = file.add())`.
class FileError {
 public:
  FileError() = default;
  FileError(ErrorCode code) : code_(code) {}  // NOLINT: codes convert to errors

  ErrorCode code() const { return code_; }
  int number() const { return static_cast<int>(code_); }
  std::string_view text() const { return errorText(code_); }
  bool ok() const { return code_ == ErrorCode::None; }
  explicit operator bool() const { return !ok(); }
  friend bool operator==(const FileError&, const FileError&) = default;

 private:
  ErrorCode code_ = ErrorCode::None;
};

}  // namespace korv
