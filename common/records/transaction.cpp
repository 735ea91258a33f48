#include "common/records/transaction.h"

#include <sqlite3.h>

#include "common/records/record_file.h"
#include "common/records/sqlite_statement.h"

namespace korv {

Transaction::Transaction(std::vector<RecordFile*> files) : files_(std::move(files)) {
  if (files_.empty()) return;
  for (RecordFile* file : files_) {
    if (!file->isOpen()) {
      status_ = ErrorCode::FileNotOpen;
      return;
    }
    if (file->inTransaction()) {
      status_ = ErrorCode::FileLocked;
      return;
    }
  }
  if (files_.size() - 1 > kMaxAttached) {
    status_ = ErrorCode::TooManyOpenFiles;
    return;
  }
  host_ = files_.front()->db_;
  for (size_t i = 1; i < files_.size(); ++i) {
    RecordFile* file = files_[i];
    const std::string schemaName = "tx_" + std::string(file->layout().prefix);
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(host_, "ATTACH DATABASE ?1 AS ?2", -1, &raw, nullptr);
    Statement attach(raw);
    attach.bind(1, file->path().string());
    attach.bind(2, schemaName);
    const int rc = attach.step();
    if (rc != SQLITE_DONE) {
      status_ = errorFromSqlite(rc);
      release();
      return;
    }
    attached_.push_back(schemaName);
    file->routeThrough(host_, schemaName);
  }
  const int rc = execute(host_, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) {
    status_ = errorFromSqlite(rc);
    release();
    return;
  }
  active_ = true;
}

Transaction::~Transaction() { rollback(); }

FileError Transaction::commit() {
  if (!active_) return status_ ? status_ : FileError(ErrorCode::FileNotOpen);
  const int rc = execute(host_, "COMMIT");
  if (rc != SQLITE_OK) {
    const FileError error = errorFromSqlite(rc);
    rollback();
    return error;
  }
  active_ = false;
  release();
  return {};
}

void Transaction::rollback() {
  if (active_) execute(host_, "ROLLBACK");
  active_ = false;
  release();
}

void Transaction::release() {
  for (size_t i = 1; i < files_.size(); ++i) files_[i]->endRoute();
  for (const auto& schemaName : attached_) execute(host_, "DETACH DATABASE " + quoteIdentifier(schemaName));
  attached_.clear();
  files_.clear();
}

}  // namespace korv
