#include "common/records/transaction.h"

#include <sqlite3.h>

#include <algorithm>

#include "common/records/sqlite_statement.h"

namespace korv {

// The host file's write lock taken at once (waiting for another writer as long as the
// connection waits), the attached files' as they are first read or written. BEGIN IMMEDIATE
// would lock every attached file at once, and SQLite commits a transaction that holds more than
// one write lock through a super-journal (two more files and their flushes), even when only one
// file was written: a catch added with its trip's file carried along, the trip untouched.
Result Transaction::begin(RecordFile& host) {
  if (files_.size() == 1) return errorFromSqlite(execute(host_, "BEGIN IMMEDIATE"));
  if (const int rc = execute(host_, "BEGIN"); rc != SQLITE_OK) return errorFromSqlite(rc);
  // A write that changes nothing takes the host's lock alone (its statement kept for the next).
  const Result locked = host.kept("DELETE FROM @." + quoteIdentifier(host.layout().prefix) + " WHERE 0");
  if (!locked) execute(host_, "ROLLBACK");
  return locked;
}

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
  RecordFile& host = *files_.front();
  host_ = host.db_;
  std::vector<RecordFile::Attachment> wanted;
  for (size_t i = 1; i < files_.size(); ++i) wanted.push_back(files_[i]->attachmentAs("tx_" + std::string(files_[i]->layout().prefix)));
  // Those an earlier transaction left attached that this one does not carry (or that are open
  // as another file now) are detached first: a connection attaches ten files at most, and a
  // transaction of the host alone begins IMMEDIATE, which would lock them all.
  if (!host.detachAllBut(wanted)) {
    status_ = ErrorCode::FileLocked;
    release();
    return;
  }
  for (size_t i = 1; i < files_.size(); ++i) {
    const RecordFile::Attachment& attachment = wanted[i - 1];
    if (std::find(host.attachments_.begin(), host.attachments_.end(), attachment) == host.attachments_.end()) {
      Statement attach = prepare(host_, "ATTACH DATABASE ?1 AS ?2");
      attach.bindText(1, files_[i]->path().string());
      attach.bindText(2, attachment.schema);
      const int rc = attach.step();
      if (rc != SQLITE_DONE) {
        status_ = errorFromSqlite(rc);
        release();
        return;
      }
      host.attachments_.push_back(attachment);
      execute(host_, "PRAGMA " + quoteIdentifier(attachment.schema) + ".synchronous = FULL");
    }
    files_[i]->routeThrough(host_, attachment.schema);
  }
  if (Result begun = begin(host); !begun) {
    status_ = begun;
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
  // States go back before release() empties files_. After a commit standing_ is empty, so the
  // destructor's call restores nothing.
  for (size_t i = 0; i < standing_.size() && i < files_.size(); ++i) files_[i]->restoreStanding(standing_[i]);
  standing_.clear();
  release();
}

// The files stay attached to the host's connection for the next transaction (detached by
// one over other files, or when a file's keys are made anew).
void Transaction::release() {
  for (RecordFile* file : files_) file->inTransaction_ = false;
  for (size_t i = 1; i < files_.size(); ++i) files_[i]->endRoute();
  files_.clear();
}

}  // namespace korv
