#include "tools/log_check.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <map>

#include "common/fishing/catch_totals.h"
#include "common/fishing/largest_fish.h"
#include "common/fishing/text_links.h"
#include "common/records/data_files.h"
#include "common/records/schema.h"
#include "common/records/sqlite_statement.h"
#include "common/records/transaction.h"
#include "common/values/cp437.h"
#include "common/values/dates.h"
#include "common/values/text.h"

namespace korv {
namespace {

namespace fs = std::filesystem;

// The kinds of entry the check looks for in their tables, in the order it reports them.
constexpr Named kNamesChecked[] = {Named::Location, Named::Species,  Named::Area,      Named::Method,
                                   Named::Tackle,   Named::BaitType, Named::BaitColour};
// What the check asks of the log as a whole: trip records without their trip (three files),
// trips sharing a location and date, largest fish, the names above, and the catch totals.
constexpr int64_t kQuestions = 3 + 1 + 1 + std::size(kNamesChecked) + 1;

// A field as the links compare it: a text by its key form (the stored column where the field
// is part of a key), a number as it is.
std::string comparedForm(const Layout& layout, int field, const char* alias) {
  const FieldDesc& f = layout.fields[static_cast<size_t>(field)];
  const std::string column = std::string(alias) + "." + quoteIdentifier(f.name);
  if (!f.isText()) return column;
  if (schema::Columns(layout).keyForm(field) > 0) return std::string(alias) + "." + quoteIdentifier(schema::keyFormColumn(f));
  return "korv_keyform(" + column + ")";
}

std::string tableOf(const Layout& layout) {
  std::string name(fileStem(layout));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name + "." + quoteIdentifier(layout.prefix);
}

// The rows (as r) of a link's file whose named entry is not on file; with `namedOnly`, not
// the rows that leave a text blank (they name nothing).
std::string entryMissing(const TextLink& link, bool namedOnly) {
  const NamedEntry& entry = namedEntry(link.names);
  std::string match;
  std::string named;
  for (size_t i = 0; i < link.linking().size(); ++i) {
    const std::string value = comparedForm(*link.file, link.linking()[i], "r");
    if (namedOnly && link.file->fields[static_cast<size_t>(link.linking()[i])].isText())
      named += (named.empty() ? "" : " AND ") + value + " <> ''";
    match += std::string(i == 0 ? "" : " AND ") + comparedForm(*entry.file, entry.fields[i], "t") + " = " + value;
  }
  return "FROM " + tableOf(*link.file) + " r WHERE " + (named.empty() ? "" : named + " AND ") + "NOT EXISTS (SELECT 1 FROM " +
         tableOf(*entry.file) + " t WHERE " + match + ")";
}

// The fields of a link as one name to show ("Erie: Reef").
std::string shownName(const TextLink& link) {
  std::string shown;
  for (const int field : link.linking()) {
    if (!shown.empty()) shown += " || '" + std::string(namedEntry(link.names).separator) + "' || ";
    shown += "r." + quoteIdentifier(link.file->fields[static_cast<size_t>(field)].name);
  }
  return shown;
}

std::string schemaOf(const RecordFile& file) {
  std::string name(file.fileName());
  name = name.substr(0, name.find('.'));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

std::string plural(int64_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The rows of a query over the attached files: a count, and the first row's columns.
struct Rows {
  int64_t count = 0;
  std::vector<std::string> first;
};

Rows query(sqlite3* db, const std::string& sql, std::string* error = nullptr) {
  Rows rows;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    if (error != nullptr) *error = sqlite3_errmsg(db);
    return rows;
  }
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    if (rows.count++ == 0) {
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const unsigned char* text = sqlite3_column_text(stmt, c);
        rows.first.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
      }
    }
  }
  sqlite3_finalize(stmt);
  return rows;
}

// Text key parts whose stored key form is not the one their value gives (a row written with
// the sqlite3 shell, say): the keys would sort and find those rows wrongly. One line a field.
std::vector<std::string> keyFormsOutOfStep(sqlite3* db, const Layout& layout) {
  std::vector<std::string> faults;
  registerFunctions(db);
  // Every key form of the file counted in one pass over its records.
  const std::vector<int> keyFormFields = schema::Columns(layout).keyFormFields;
  std::string counts;
  for (int field : keyFormFields) {
    const FieldDesc& f = layout.fields[static_cast<size_t>(field)];
    counts += std::string(counts.empty() ? "" : ", ") + "COALESCE(SUM(" + quoteIdentifier(schema::keyFormColumn(f)) +
              " IS NOT korv_keyform(" + quoteIdentifier(f.name) + ")), 0)";
  }
  const Rows outOfStep = counts.empty() ? Rows{} : query(db, "SELECT " + counts + " FROM " + quoteIdentifier(layout.prefix));
  for (size_t i = 0; i < keyFormFields.size(); ++i) {
    const FieldDesc& f = layout.fields[static_cast<size_t>(keyFormFields[i])];
    const int64_t count = i < outOfStep.first.size() ? std::atoll(outOfStep.first[i].c_str()) : 0;
    if (count > 0) {
      faults.push_back(std::string(layout.fileName) + ": " + plural(count, "record", "records") + " whose " + std::string(f.name) +
                       " key form is out of step with its value (the keys sort and find them wrongly)");
    }
  }
  // The words' index against the records' words: a record's words missing or different, or
  // an entry without its record (written past the triggers, say, or the index emptied).
  if (layout.words.any()) {
    const std::string records = quoteIdentifier(layout.prefix);
    const std::string words = quoteIdentifier(schema::wordsTable(layout));
    const std::string text = schema::wordsOf(layout, "r");
    const std::string nonBlank = "trim(" + text + ", ' ' || char(10)) <> ''";
    const Rows wrong = query(db, "SELECT (SELECT COUNT(*) FROM " + records + " r LEFT JOIN " + words + " w ON w.rowid = r.rowid WHERE " +
                                     nonBlank + " AND w.WORDS IS NOT " + text + ") + (SELECT COUNT(*) FROM " + words + " w LEFT JOIN " +
                                     records + " r ON r.rowid = w.rowid WHERE r.rowid IS NULL OR NOT " + nonBlank + ")");
    const int64_t count = wrong.first.empty() ? 0 : std::atoll(wrong.first[0].c_str());
    if (count > 0) {
      faults.push_back(std::string(layout.fileName) + ": " + plural(count, "record", "records") +
                       " whose words the full-text keys hold wrongly (Alt+F finds them wrongly)");
    }
  }
  return faults;
}

// The integrity check looks each record up in each of the file's keys, at random. Read
// through a memory map of the file, each look-up touches the pages where they lie, with no
// copy into SQLite's page cache (a 1M log's catches: 8.6 s at the default cache, 9.8 s with a
// cache of 256 MiB, 7.8 s mapped). Only the integrity check maps the file; the questions read
// as korv does.
constexpr const char* kIntegrityCheckReading = "PRAGMA mmap_size = 2147418112";  // SQLite's largest

std::string dayText(const std::string& stored) { return formatDate(static_cast<DayNumber>(std::llabs(std::atoll(stored.c_str())))); }

// A data file opened to be read only: SQLite plays no journal back through it, and writes nothing.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const fs::path& path) {
    setUpSqlite();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      sqlite3_close_v2(db_);
      db_ = nullptr;
      return;
    }
    sqlite3_extended_result_codes(db_, 1);
  }
  ~ReadOnlyFile() { sqlite3_close_v2(db_); }
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
  sqlite3* get() const { return db_; }
  // A write cut short (the program killed, the power gone) left a journal that must be played
  // back before the file reads as it was; korv does that when it next opens the log, a
  // read-only look cannot: its reads fail with this.
  bool cutShortWriteWaits() const { return db_ != nullptr && sqlite3_extended_errcode(db_) == SQLITE_READONLY_ROLLBACK; }

 private:
  sqlite3* db_ = nullptr;
};

// What the integrity check of one file says.
struct Integrity {
  std::string verdict = "not a data file";  // "ok", or the check's first finding
  bool cutShort = false;
};

Integrity integrityOf(const fs::path& path) {
  Integrity found;
  ReadOnlyFile file(path);
  if (file.get() == nullptr) return found;
  sqlite3_exec(file.get(), kIntegrityCheckReading, nullptr, nullptr, nullptr);
  const Rows rows = query(file.get(), "PRAGMA integrity_check");
  if (!rows.first.empty()) found.verdict = rows.first[0];
  found.cutShort = file.cutShortWriteWaits();
  return found;
}

bool cutShortWriteWaits(const fs::path& path) {
  ReadOnlyFile file(path);
  if (file.get() == nullptr) return false;
  query(file.get(), "SELECT 1 FROM sqlite_master LIMIT 1");
  return file.cutShortWriteWaits();
}

std::vector<std::string> keyFormsOutOfStep(const fs::path& path, const Layout& layout) {
  ReadOnlyFile file(path);
  return file.get() == nullptr ? std::vector<std::string>{} : keyFormsOutOfStep(file.get(), layout);
}

// One data file as the check finds it: where it is, then the read-only looks at it, which run
// side by side with every other file's and with the questions about the log.
struct FileCheck {
  RecordFile* file = nullptr;
  fs::path path;
  bool missing = false;
  bool empty = false;
  std::future<Integrity> integrity;
  std::future<std::vector<std::string>> keyForms;  // looked at whatever the integrity check says; counted only when whole
};

std::vector<FileCheck> startFileChecks(DataFiles& files, const fs::path& directory) {
  std::vector<FileCheck> checks;
  for (RecordFile* file : files.all()) {
    FileCheck check{.file = file, .path = directory / std::string(file->fileName())};
    struct stat info {};
    check.missing = ::lstat(check.path.c_str(), &info) != 0;
    check.empty = !check.missing && info.st_size == 0;
    if (!check.missing && !check.empty) {
      check.integrity = std::async(std::launch::async, integrityOf, check.path);
      check.keyForms = std::async(std::launch::async, [path = check.path, &layout = file->layout()] { return keyFormsOutOfStep(path, layout); });
    }
    checks.push_back(std::move(check));
  }
  return checks;
}

// Each file's line and findings, in the log's order of files; false when a file is not whole
// with its keys.
bool finishFileChecks(std::vector<FileCheck>& checks, const fs::path& directory, CheckReport& report, const std::function<void()>& step) {
  bool consistent = true;
  for (FileCheck& check : checks) {
    step();
    const std::string name(check.file->fileName());
    if (check.missing) {
      report.files.push_back(name + ": missing");
      report.findings.push_back({name + " is missing"});
      consistent = false;
      continue;
    }
    if (check.empty) {
      report.files.push_back(name + ": empty (no records yet)");
      continue;
    }
    const Integrity integrity = check.integrity.get();
    const std::vector<std::string> outOfStep = check.keyForms.get();
    if (integrity.cutShort) {
      report.files.push_back(name + ": a write cut short is waiting to be undone");
      report.findings.push_back({name + ": a write cut short is waiting to be undone (korv undoes it when it opens the log)", true});
      consistent = false;
      continue;
    }
    if (integrity.verdict != "ok") {
      report.files.push_back(name + ": damaged (" + integrity.verdict + ")");
      report.findings.push_back({name + " is damaged: " + integrity.verdict});
      consistent = false;
      continue;
    }
    const Result opened = check.file->open(directory);
    if (opened && !outOfStep.empty()) {
      report.files.push_back(name + ": whole, its keys need rebuilding");
      for (const std::string& fault : outOfStep) report.findings.push_back({fault, true});
      consistent = false;
    } else if (opened.code() == ErrorCode::KeyFileMustBeRebuilt) {
      report.files.push_back(name + ": whole, its keys need rebuilding");
      report.findings.push_back({name + ": its keys need rebuilding", true});
      consistent = false;
    } else if (!opened) {
      report.files.push_back(opened.at(name).message());
      report.findings.push_back({opened.at(name).message()});
      consistent = false;
    } else {
      report.files.push_back(name + ": whole, " + plural(check.file->records(), "record", "records"));
    }
    check.file->close();
  }
  return consistent;
}

// The catch totals the analysis reads against the catches: every month up to date by its
// mark worked out again and compared, every trip's counted moon against its trip.
std::vector<CheckFinding> checkTotals(const std::map<std::string, fs::path>& paths) {
  DataFiles files;
  for (RecordFile* file : {static_cast<RecordFile*>(&files.DTL), static_cast<RecordFile*>(&files.HDR)}) {
    if (const Result opened = file->open(paths.at(schemaOf(*file)).parent_path()); !opened) {
      return {{"the catch totals could not be checked: " + opened.message()}};
    }
  }
  TotalsFaults faults;
  if (const Result checked = checkCatchTotals(files.DTL, files.HDR, faults); !checked) {
    return {{"the catch totals could not be checked: " + checked.message()}};
  }
  std::vector<CheckFinding> findings;
  if (!faults.wrongMonths.empty()) {
    findings.push_back({plural(static_cast<int64_t>(faults.wrongMonths.size()), "location month", "location months") +
                            " whose catch totals disagree with the catches (first: " + faults.wrongMonths.front() + ")",
                        true});
  }
  if (!faults.wrongMoons.empty()) {
    findings.push_back({plural(static_cast<int64_t>(faults.wrongMoons.size()), "trip", "trips") +
                            " whose moon the catch totals count wrongly (first: " + faults.wrongMoons.front() + ")",
                        true});
  }
  if (faults.stale > 0) {
    findings.push_back({plural(faults.stale, "location month", "location months") + " of " + std::to_string(faults.months) +
                            " whose catch totals are out of date (korv brings them up to date when it starts)",
                        false, true});
  }
  return findings;
}

// A question about the log as a whole: a query over the files it names, whose rows, if any,
// are a finding.
struct Question {
  std::string sql;
  std::function<std::string(const Rows&)> say;
  bool repairable = false;
  bool information = false;
};

std::vector<Question> questionsAboutTheLog() {
  std::vector<Question> questions;
  // Records of a trip whose header is gone.
  for (const TextLink* link : linksTo(Named::Trip)) {
    const FieldDesc& location = link->file->fields[static_cast<size_t>(link->fields[0])];
    const FieldDesc& date = link->file->fields[static_cast<size_t>(link->fields[1])];
    questions.push_back({"SELECT r." + quoteIdentifier(location.name) + ", r." + quoteIdentifier(date.name) + " " + entryMissing(*link, false),
                         [link](const Rows& r) {
                           return plural(r.count, link->one, link->many) + " whose trip is missing (first: " + r.first[0] + " " +
                                  dayText(r.first[1]) + ")";
                         }});
  }
  // Two trips at one location and date share their catches, remark and patterns.
  questions.push_back({"SELECT MIN(LOCATION), DATE, COUNT(*) FROM hdrlog.HDR GROUP BY LOCATION_KEYFORM, DATE HAVING COUNT(*) > 1",
                       [](const Rows& r) {
                         return plural(r.count, "location and date", "locations and dates") +
                                " holding more than one trip, which share their catches, remark and patterns (first: " + r.first[0] + " " +
                                dayText(r.first[1]) + ", " + r.first[2] + " trips); delete or move all but one in korv";
                       }});
  // The largest fish each trip shows against its catches.
  questions.push_back(
      {"SELECT h.LOCATION, h.DATE, h.BIGGEST, IFNULL(m.big, 0) FROM hdrlog.HDR h LEFT JOIN "
       "(SELECT LOCATION_KEYFORM k, DATE d, MAX(BIGGEST) big FROM dtllog.DTL GROUP BY k, d) m "
       "ON m.k = h.LOCATION_KEYFORM AND m.d = h.DATE "
       "WHERE ABS(h.BIGGEST - IFNULL(m.big, 0)) > 0.004 OR (h.BIGGEST > 0 AND NOT EXISTS (SELECT 1 FROM dtllog.DTL d "
       "WHERE d.LOCATION_KEYFORM = h.LOCATION_KEYFORM AND d.DATE = h.DATE AND ABS(d.BIGGEST - h.BIGGEST) <= 0.004 "
       "AND korv_keyform(d.SPECIES) = korv_keyform(h.BIGGEST_SPECIES)))",
       [](const Rows& r) {
         return plural(r.count, "trip", "trips") + " whose largest fish disagrees with the catches (first: " + r.first[0] + " " +
                dayText(r.first[1]) + ", " + r.first[2] + " shown, " + r.first[3] + " caught)";
       },
       true});
  // Names used in the log but missing from their tables: korv lets an entry go while records
  // still name it (it says how many first), so this is worth knowing, not a fault of the log.
  for (const Named what : kNamesChecked) {
    std::string sql;
    for (const TextLink* link : linksTo(what)) {
      if (!link->counted) continue;
      sql += (sql.empty() ? "" : " UNION ") + ("SELECT " + shownName(*link) + " AS name " + entryMissing(*link, true));
    }
    questions.push_back({"SELECT DISTINCT name FROM (" + sql + ")",
                         [entry = &namedEntry(what)](const Rows& r) {
                           const std::string many = entry->plural;
                           const std::string one = many == "species" || many == "tackle" ? many : many.substr(0, many.size() - 1);
                           return plural(r.count, one, many) + " used in the log but not in its table (first: " + r.first[0] + ")";
                         },
                         false, true});
  }
  return questions;
}

// Asks on a connection of its own, with the files the question names attached read-only
// (SQLite attaches ten at most).
std::vector<CheckFinding> ask(const Question& question, const std::map<std::string, fs::path>& paths) {
  setUpSqlite();
  sqlite3* db = nullptr;
  // A question that cannot be put is a finding, never a log found consistent.
  const auto unchecked = [&db](const std::string& why) {
    sqlite3_close_v2(db);
    return std::vector<CheckFinding>{{"could not be checked: " + why}};
  };
  if (const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr); rc != SQLITE_OK) {
    return unchecked(sqlite3_errstr(rc));
  }
  registerFunctions(db);
  for (const auto& [schema, path] : paths) {
    if (question.sql.find(schema + ".") == std::string::npos) continue;
    sqlite3_stmt* attach = nullptr;
    sqlite3_prepare_v2(db, "ATTACH ?1 AS ?2", -1, &attach, nullptr);
    const std::string uri = "file:" + path.string() + "?mode=ro";
    sqlite3_bind_text(attach, 1, uri.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(attach, 2, schema.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(attach);
    sqlite3_finalize(attach);
    if (rc != SQLITE_DONE) return unchecked(path.filename().string() + ": " + sqlite3_errmsg(db));
  }
  std::string error;
  const Rows rows = query(db, question.sql, &error);
  sqlite3_close_v2(db);
  std::vector<CheckFinding> findings;
  if (!error.empty()) findings.push_back({"could not be checked: " + error});
  if (rows.count > 0) findings.push_back({question.say(rows), question.repairable, question.information});
  return findings;
}

// A directory of the check's own, gone with it.
struct ScratchDirectory {
  fs::path path = fs::temp_directory_path() / ("korv-check-" + std::to_string(::getpid()));
  ~ScratchDirectory() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// The files the questions read, by schema name. An empty (0-byte) file holds no records: an
// empty data file of its layout, made in the scratch directory, stands in for it, so the
// log's own files are never written.
std::map<std::string, fs::path> filesToQuestion(const fs::path& directory, const ScratchDirectory& scratch) {
  std::map<std::string, fs::path> paths;
  DataFiles files;
  for (RecordFile* file : files.all()) {
    fs::path path = directory / std::string(file->fileName());
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && info.st_size == 0) {
      std::error_code ec;
      fs::create_directories(scratch.path, ec);
      if (file->open(scratch.path)) path = scratch.path / std::string(file->fileName());
      file->close();
    }
    paths[schemaOf(*file)] = path;
  }
  return paths;
}

}  // namespace

CheckReport checkLog(const fs::path& directory, const std::function<void(int64_t, int64_t)>& progress) {
  // Twelve files, then eleven questions about the log as a whole.
  constexpr int64_t kSteps = 12 + kQuestions;
  int64_t done = 0;
  const std::function<void()> step = [&] {
    if (progress) progress(done, kSteps);
    ++done;
  };
  CheckReport report;
  std::error_code ec;
  if (!fs::is_directory(directory, ec)) {
    report.readable = false;
    report.findings.push_back({directory.string() + " is not a directory"});
    return report;
  }
  DataFiles files;
  std::vector<FileCheck> fileChecks = startFileChecks(files, directory);
  // The questions are asked while the files are checked (the catches' integrity check alone
  // takes most of the time), and their answers count only when every file turns out whole
  // with its keys. They only read; they are not asked at all when a file is missing or a
  // write cut short waits to be undone, which no file can be whole with.
  const bool mayBeWhole = std::none_of(fileChecks.begin(), fileChecks.end(), [](const FileCheck& check) {
    return check.missing || (!check.empty && cutShortWriteWaits(check.path));
  });
  const ScratchDirectory scratch;
  std::vector<std::future<std::vector<CheckFinding>>> answers;  // joined before the scratch directory goes
  if (mayBeWhole) {
    const std::map<std::string, fs::path> paths = filesToQuestion(directory, scratch);
    for (Question& question : questionsAboutTheLog()) {
      answers.push_back(std::async(std::launch::async, [question = std::move(question), paths] { return ask(question, paths); }));
    }
    answers.push_back(std::async(std::launch::async, [paths] { return checkTotals(paths); }));
  }
  if (!finishFileChecks(fileChecks, directory, report, step) || answers.empty()) {
    report.findings.push_back({"the log's consistency is not checked until every file is whole with its keys"});
    return report;
  }
  for (auto& answer : answers) {
    step();
    for (CheckFinding& finding : answer.get()) report.findings.push_back(std::move(finding));
  }
  return report;
}

size_t CheckReport::problems() const {
  return static_cast<size_t>(std::count_if(findings.begin(), findings.end(), [](const CheckFinding& f) { return !f.information; }));
}

std::vector<std::string> repairPlan(const CheckReport& report) {
  std::vector<std::string> plan;
  for (const CheckFinding& f : report.findings) {
    if (!f.repairable) continue;
    const char* step = f.what.find("keys") != std::string::npos        ? "rebuild: "
                       : f.what.find("cut short") != std::string::npos ? "undo: "
                                                                       : "recompute: ";
    plan.push_back(step + f.what);
  }
  return plan;
}

Problem repairLog(const fs::path& directory) {
  DataFiles files;
  for (RecordFile* file : files.all()) {
    const bool outOfStep = !keyFormsOutOfStep(directory / std::string(file->fileName()), file->layout()).empty();
    Result opened = file->open(directory);
    if (opened.code() == ErrorCode::KeyFileMustBeRebuilt || (opened && outOfStep)) opened = file->build();
    if (!opened) return Problem(opened.message());
  }
  // The catch totals worked out again from the catches, whatever they held.
  if (const Result totals = rebuildCatchTotals(files.DTL, files.HDR); !totals) return Problem(totals.at("DTLLOG.DAT").message());
  // Every trip's largest fish from its catches, as the catch screens keep it.
  Transaction transaction{&files.HDR};
  if (!transaction.status()) return Problem(transaction.status().at("HDRLOG.DAT").message());
  int64_t corrected = 0;
  if (const Result set = setLargestFishOfEveryTrip(files.HDR, files.DTL, corrected); !set) {
    return Problem(set.at("HDRLOG.DAT, DTLLOG.DAT").message());
  }
  if (const Result committed = transaction.commit(); !committed) return Problem(committed.at("HDRLOG.DAT").message());
  return {};
}

}  // namespace korv
