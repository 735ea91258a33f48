/*
 * Gives error codes their texts and adds place and reason to a fault. at() and because() return a
 * changed copy and leave the original alone, so they can be chained in either order, and message()
 * joins whatever is known.
 */
#include "common/values/result.h"

namespace korv {

std::string_view errorText(ErrorCode code) {
  switch (code) {
    case ErrorCode::None: return "";
    case ErrorCode::FileNotFound: return "FILE NOT FOUND";
    case ErrorCode::TooManyOpenFiles: return "TOO MANY OPEN FILES";
    case ErrorCode::AccessDenied: return "ACCESS DENIED";
    case ErrorCode::FileLocked: return "FILE IS LOCKED";
    case ErrorCode::RecordNotAvailable: return "RECORD NOT AVAILABLE";
    case ErrorCode::RecordNotFound: return "RECORD NOT FOUND";
    case ErrorCode::InvalidDataFile: return "INVALID DATA FILE";
    case ErrorCode::FileNotOpen: return "FILE NOT OPEN";
    case ErrorCode::DuplicateKey: return "CREATES DUPLICATE KEY";
    case ErrorCode::KeyFileMustBeRebuilt: return "KEY FILE MUST BE REBUILT";
    case ErrorCode::FileAlreadyOpen: return "FILE ALREADY OPEN";
    case ErrorCode::FileSystemError: return "FILE SYSTEM ERROR";
    case ErrorCode::DiskFull: return "DISK FULL";
  }
  // Reached by a number cast to ErrorCode that has no enumerator of its own.
  return "UNKNOWN ERROR";
}

Result Result::at(std::string_view where) const {
  // The first place named wins: a fault marked "A.DAT" deep down stays so when a caller adds
  // "B.DAT".
  if (!fault() || where.empty() || !this->where().empty()) return *this;
  Result said = *this;
  // Copies share a Cause and it is const, so a new one is built, carrying over the reason already
  // known.
  said.cause_ = std::make_shared<const Cause>(Cause{std::string(where), std::string(why())});
  return said;
}

Result Result::because(std::string_view why) const {
  if (!fault() || why.empty() || !this->why().empty()) return *this;
  Result said = *this;
  said.cause_ = std::make_shared<const Cause>(Cause{std::string(where()), std::string(why)});
  return said;
}

std::string Result::message() const {
  std::string said = where().empty() ? std::string() : std::string(where()) + ": ";
  said += text();
  if (!why().empty()) said += " (" + std::string(why()) + ")";
  return said;
}

}  // namespace korv
