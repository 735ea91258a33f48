// A scoped transaction over one or more open data files: every change made to them
// through their record-file operations while it runs is written all together by
// commit(), or not at all when the transaction ends without it (or the program dies).
// When it does not commit, each file's record in hand and position are as they were when
// it began, so the user can simply try again. The first file's connection carries the
// transaction; the others are attached to it (at most 10 of them), each with full
// synchronous writes as on its own connection, and stay attached for the next transaction
// over the same files. The first file is locked for writing when the transaction begins (it
// waits for another writer there, or fails to begin); the others as it first reads or writes
// them.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "common/records/record_file.h"
#include "common/values/result.h"

struct sqlite3;

namespace korv {

class Transaction {
 public:
  static constexpr size_t kMaxAttached = 10;

  explicit Transaction(std::initializer_list<RecordFile*> files) : Transaction(std::vector<RecordFile*>(files)) {}
  explicit Transaction(std::vector<RecordFile*> files);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // The outcome of starting it; a transaction that did not start writes nothing.
  const Result& status() const { return status_; }
  Result commit();
  void rollback();

 private:
  Result begin(RecordFile& host);
  void release();

  std::vector<RecordFile*> files_;
  std::vector<RecordFile::SavedState> standing_;
  sqlite3* host_ = nullptr;
  bool active_ = false;
  Result status_;
};

}  // namespace korv
