// The record file's backup: a copy of the file made while it stays open, checked, and put in
// place of the backup's earlier copy only when whole.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/records/record_route.h"
#include "common/values/file_replacement.h"

namespace korv {
namespace {

namespace fs = std::filesystem;

// Where a copy is written before it is whole: a private directory beside the backup.
struct Staging {
  fs::path directory;
  fs::path file;

  void remove() const {
    std::error_code ignored;
    fs::remove(file, ignored);
    fs::remove(fs::path(file.string() + "-journal"), ignored);
    fs::remove(directory, ignored);  // only when empty
  }
};

// SQLite's online backup into `copy`, a chunk of pages at a time; "" when done (or
// abandoned, then `abandoned` is set), else why not.
std::string copyPages(sqlite3* source, sqlite3* copy, const std::function<bool()>& keepGoing, int pagesPerStep, bool& abandoned) {
  int rc = execute(copy, "PRAGMA synchronous = FULL");
  if (rc != SQLITE_OK) return sqlite3_errstr(rc);
  sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
  if (backup == nullptr) return sqlite3_errstr(sqlite3_errcode(copy));
  do {
    rc = sqlite3_backup_step(backup, pagesPerStep);
    if (rc == SQLITE_OK && !keepGoing()) abandoned = true;
  } while (rc == SQLITE_OK && !abandoned);
  const int finished = sqlite3_backup_finish(backup);
  if (rc == SQLITE_DONE) rc = finished;
  return rc == SQLITE_OK ? std::string() : std::string(sqlite3_errstr(rc));
}

std::string checkIntegrity(sqlite3* copy) {
  Statement check = prepare(copy, "PRAGMA integrity_check");
  const unsigned char* answer = check && check.step() == SQLITE_ROW ? sqlite3_column_text(check.get(), 0) : nullptr;
  const bool whole = answer != nullptr && std::strcmp(reinterpret_cast<const char*>(answer), "ok") == 0;
  return whole ? "" : "the copy failed its integrity check";
}

// Gives the copy the data file's own permissions (a private log stays private in its
// backup) and flushes it.
Problem takePermissions(const fs::path& copy, const fs::path& original) {
  struct stat source {};
  const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  Problem why;
  if (fd < 0 || ::stat(original.c_str(), &source) != 0 || ::fchmod(fd, source.st_mode & 07777) != 0 || ::fsync(fd) != 0) {
    why = Problem(std::strerror(errno));
  }
  if (fd >= 0) ::close(fd);
  return why;
}

}  // namespace

RecordFile::BackupOutcome RecordFile::backUpTo(const std::filesystem::path& directory, const std::function<bool()>& keepGoing,
                                               int pagesPerStep) {
  BackupOutcome outcome;
  if (!isOpen()) {
    outcome.problem = Problem(std::string(errorText(ErrorCode::FileNotOpen)));
    return outcome;
  }
  endScan();
  const Staging staging{directory / ".korv-backup", directory / ".korv-backup" / std::string(fileName())};
  std::error_code ec;
  // A link or file planted under the staging name is removed, never followed.
  if (fs::is_symlink(fs::symlink_status(staging.directory, ec)) ||
      (fs::exists(staging.directory, ec) && !fs::is_directory(staging.directory, ec))) {
    fs::remove(staging.directory, ec);
  }
  staging.remove();  // what a copy cut short left there
  // Private while it is written: the copy takes the file's own permissions only when whole.
  if (::mkdir(staging.directory.c_str(), 0700) != 0 && errno != EEXIST) {
    outcome.problem = Problem::system(staging.directory.string(), errno);
    return outcome;
  }
  outcome.problem = stageCopy(staging.file, keepGoing, pagesPerStep, outcome.abandoned);
  if (outcome.done()) {
    fs::rename(staging.file, directory / std::string(fileName()), ec);  // in place in one step
    if (ec) {
      outcome.problem = Problem::system((directory / std::string(fileName())).string(), ec);
    } else {
      outcome.problem = syncDirectory(directory);  // the rename itself lasts
    }
  }
  staging.remove();
  return outcome;
}

// The copy written to `staged`, then checked: its own integrity, that it opens as this data
// file with as many records, and given the file's permissions; no problem when it is ready.
Problem RecordFile::stageCopy(const std::filesystem::path& staged, const std::function<bool()>& keepGoing, int pagesPerStep,
                              bool& abandoned) {
  sqlite3* copy = nullptr;
  const int rc = sqlite3_open_v2(staged.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
  std::string why = rc == SQLITE_OK ? copyPages(db_, copy, keepGoing, pagesPerStep, abandoned) : std::string(sqlite3_errstr(rc));
  if (why.empty() && !abandoned) why = checkIntegrity(copy);
  sqlite3_close_v2(copy);
  if (!why.empty() || abandoned) return Problem(why);

  RecordFile reopened(layout());
  if (const Result opened = reopened.open(staged.parent_path()); !opened) return Problem(std::string(opened.text()));
  if (reopened.records() != records()) return Problem("the copy does not hold every record");
  return takePermissions(staged, path_);
}

}  // namespace korv
