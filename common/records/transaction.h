// A scoped transaction over one or more open data files: every change made to them
// through their record-file operations while it runs is written all together by
// commit(), or not at all when the transaction ends without it (or the program dies).
// The first file's connection carries the transaction; the others are attached to it
// for its duration (at most 10 of them).
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "common/records/file_error.h"

struct sqlite3;

namespace korv {

class RecordFile;

class Transaction {
 public:
  static constexpr size_t kMaxAttached = 10;

  explicit Transaction(std::initializer_list<RecordFile*> files) : Transaction(std::vector<RecordFile*>(files)) {}
  explicit Transaction(std::vector<RecordFile*> files);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // The outcome of starting it; a transaction that did not start writes nothing.
  const FileError& status() const { return status_; }
  FileError commit();
  void rollback();

 private:
  void release();

  std::vector<RecordFile*> files_;
  std::vector<std::string> attached_;
  sqlite3* host_ = nullptr;
  bool active_ = false;
  FileError status_;
};

}  // namespace korv
