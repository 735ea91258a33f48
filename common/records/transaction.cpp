#include "common/records/transaction.h"

#include <sqlite3.h>

#include "common/records/sqlite_statement.h"

namespace korv {

Transaction::Transaction(std::vector<RecordFile*> files) : files_(std::move(files)) {
  if (files_.empty()) return;
  for (RecordFile* file : files_) {
    // Refused, the transaction leaves every file as it is (one may be another transaction's).
    if (!file->isOpen()) {
      status_ = ErrorCode::FileNotOpen;
      files_.clear();
      return;
    }
    if (file->inTransaction() || file->reading()) {
      status_ = ErrorCode::FileLocked;
      files_.clear();
      return;
    }
  }
  if (files_.size() - 1 > kMaxAttached) {
    status_ = ErrorCode::TooManyOpenFiles;
    return;
  }
  // A scan left open holds a read lock that the commit would wait for.
  for (RecordFile* file : files_) {
    file->endScan();
    standing_.push_back(file->saveState());
  }
  host_ = files_.front()->db_;
  for (size_t i = 1; i < files_.size(); ++i) {
    RecordFile* file = files_[i];
    const std::string schemaName = "tx_" + std::string(file->layout().prefix);
    Statement attach = prepare(host_, "ATTACH DATABASE ?1 AS ?2");
    attach.bindText(1, file->path().string());
    attach.bindText(2, schemaName);
    const int rc = attach.step();
    if (rc != SQLITE_DONE) {
      status_ = errorFromSqlite(rc);
      release();
      return;
    }
    attached_.push_back(schemaName);
    execute(host_, "PRAGMA " + quoteIdentifier(schemaName) + ".synchronous = FULL");
    file->routeThrough(host_, schemaName);
  }
  const int rc = execute(host_, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) {
    status_ = errorFromSqlite(rc);
    release();
    return;
  }
  active_ = true;
  for (RecordFile* file : files_) file->inTransaction_ = true;
}

Transaction::~Transaction() { rollback(); }

Result Transaction::commit() {
  if (!active_) return status_.ok() ? Result(ErrorCode::FileNotOpen) : status_;
  for (RecordFile* file : files_) {
    if (!file->beforeCommit_) continue;
    if (const Result kept = file->beforeCommit_(); !kept) {
      rollback();
      return kept;
    }
  }
  const int rc = execute(host_, "COMMIT");
  if (rc != SQLITE_OK) {
    const Result error = errorFromSqlite(rc, host_);
    rollback();
    return error;
  }
  active_ = false;
  standing_.clear();  // committed: what the files hold now stands
  release();
  return {};
}

void Transaction::rollback() {
  if (active_) execute(host_, "ROLLBACK");
  active_ = false;
  for (size_t i = 0; i < standing_.size() && i < files_.size(); ++i) files_[i]->restoreStanding(standing_[i]);
  standing_.clear();
  release();
}

void Transaction::release() {
  for (RecordFile* file : files_) file->inTransaction_ = false;
  for (size_t i = 1; i < files_.size(); ++i) files_[i]->endRoute();
  for (const auto& schemaName : attached_) execute(host_, "DETACH DATABASE " + quoteIdentifier(schemaName));
  attached_.clear();
  files_.clear();
}

}  // namespace korv
