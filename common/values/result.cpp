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
  return "UNKNOWN ERROR";
}

}  // namespace korv
