#include "tools/log_check.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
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

// The integrity check looks each record up in each of the file's keys, at random: a page
// cache that holds the keys of a large log saves a read of the disk for most look-ups (a 1M
// log's catches: 15.8 s -> 11.6 s). It grows only as far as pages are read (a small log's
// file), and is left at SQLite's default for the questions, whose passes read front to
// back and run slower with a large cache to fill.
constexpr const char* kIntegrityCheckCache = "PRAGMA cache_size = -262144";  // KiB

std::string dayText(const std::string& stored) { return formatDate(static_cast<DayNumber>(std::llabs(std::atoll(stored.c_str())))); }

void checkFiles(const fs::path& directory, CheckReport& report, bool& consistent, const std::function<void()>& step) {
  DataFiles files;
  for (RecordFile* file : files.all()) {
    step();
    const std::string name(file->fileName());
    const fs::path path = directory / name;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      report.files.push_back(name + ": missing");
      report.findings.push_back({name + " is missing"});
      consistent = false;
      continue;
    }
    if (info.st_size == 0) {
      report.files.push_back(name + ": empty (no records yet)");
      continue;
    }
    sqlite3* db = nullptr;
    std::string integrity = "not a data file";
    bool cutShort = false;
    std::vector<std::string> outOfStep;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_extended_result_codes(db, 1);
      sqlite3_exec(db, kIntegrityCheckCache, nullptr, nullptr, nullptr);
      std::string error;
      const Rows rows = query(db, "PRAGMA integrity_check", &error);
      if (!rows.first.empty()) integrity = rows.first[0];
      // A write cut short (the program killed, the power gone) left a journal that must be
      // played back before the file reads as it was; korv does that when it next opens the
      // log, a read-only check cannot.
      cutShort = sqlite3_extended_errcode(db) == SQLITE_READONLY_ROLLBACK;
      if (integrity == "ok" && !cutShort) outOfStep = keyFormsOutOfStep(db, file->layout());
    }
    sqlite3_close_v2(db);
    if (cutShort) {
      report.files.push_back(name + ": a write cut short is waiting to be undone");
      report.findings.push_back({name + ": a write cut short is waiting to be undone (korv undoes it when it opens the log)", true});
      consistent = false;
      continue;
    }
    if (integrity != "ok") {
      report.files.push_back(name + ": damaged (" + integrity + ")");
      report.findings.push_back({name + " is damaged: " + integrity});
      consistent = false;
      continue;
    }
    const Result opened = file->open(directory);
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
      report.files.push_back(name + ": whole, " + plural(file->records(), "record", "records"));
    }
    file->close();
  }
}

// The catch totals the analysis reads against the catches: every month up to date by its
// mark worked out again and compared, every trip's counted moon against its trip.
void checkTotals(const std::map<std::string, fs::path>& paths, CheckReport& report, const std::function<void()>& step) {
  step();
  DataFiles files;
  for (RecordFile* file : {static_cast<RecordFile*>(&files.DTL), static_cast<RecordFile*>(&files.HDR)}) {
    if (const Result opened = file->open(paths.at(schemaOf(*file)).parent_path()); !opened) {
      report.findings.push_back({"the catch totals could not be checked: " + opened.message()});
      return;
    }
  }
  TotalsFaults faults;
  if (const Result checked = checkCatchTotals(files.DTL, files.HDR, faults); !checked) {
    report.findings.push_back({"the catch totals could not be checked: " + checked.message()});
    return;
  }
  if (!faults.wrongMonths.empty()) {
    report.findings.push_back({plural(static_cast<int64_t>(faults.wrongMonths.size()), "location month", "location months") +
                                   " whose catch totals disagree with the catches (first: " + faults.wrongMonths.front() + ")",
                               true});
  }
  if (!faults.wrongMoons.empty()) {
    report.findings.push_back({plural(static_cast<int64_t>(faults.wrongMoons.size()), "trip", "trips") +
                                   " whose moon the catch totals count wrongly (first: " + faults.wrongMoons.front() + ")",
                               true});
  }
  if (faults.stale > 0) {
    report.findings.push_back({plural(faults.stale, "location month", "location months") + " of " + std::to_string(faults.months) +
                                   " whose catch totals are out of date (korv brings them up to date when it starts)",
                               false, true});
  }
}

void checkConsistency(const fs::path& directory, CheckReport& report, const std::function<void()>& step) {
  // An empty (0-byte) file holds no records: an empty data file of its layout, made in a
  // scratch directory, stands in for it, so the log's own files are never written.
  const fs::path scratch = fs::temp_directory_path() / ("korv-check-" + std::to_string(::getpid()));
  std::map<std::string, fs::path> paths;  // by schema name
  DataFiles files;
  for (RecordFile* file : files.all()) {
    fs::path path = directory / std::string(file->fileName());
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && info.st_size == 0) {
      std::error_code ec;
      fs::create_directories(scratch, ec);
      if (file->open(scratch)) path = scratch / std::string(file->fileName());
      file->close();
    }
    paths[schemaOf(*file)] = path;
  }
  // Each question attaches the files it names (SQLite attaches ten at most), read-only.
  auto finding = [&](const std::string& sql, const std::function<std::string(const Rows&)>& say, bool repairable = false,
                     bool information = false) {
    step();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) return;
    registerFunctions(db);
    for (const auto& [schema, path] : paths) {
      if (sql.find(schema + ".") == std::string::npos) continue;
      sqlite3_stmt* attach = nullptr;
      sqlite3_prepare_v2(db, "ATTACH ?1 AS ?2", -1, &attach, nullptr);
      const std::string uri = "file:" + path.string() + "?mode=ro";
      sqlite3_bind_text(attach, 1, uri.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(attach, 2, schema.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(attach);
      sqlite3_finalize(attach);
    }
    std::string error;
    const Rows rows = query(db, sql, &error);
    sqlite3_close_v2(db);
    if (!error.empty()) report.findings.push_back({"could not be checked: " + error});
    if (rows.count > 0) report.findings.push_back({say(rows), repairable, information});
  };
  // Records of a trip whose header is gone.
  for (const TextLink* link : linksTo(Named::Trip)) {
    const FieldDesc& location = link->file->fields[static_cast<size_t>(link->fields[0])];
    const FieldDesc& date = link->file->fields[static_cast<size_t>(link->fields[1])];
    finding("SELECT r." + quoteIdentifier(location.name) + ", r." + quoteIdentifier(date.name) + " " + entryMissing(*link, false),
            [link](const Rows& r) {
              return plural(r.count, link->one, link->many) + " whose trip is missing (first: " + r.first[0] + " " + dayText(r.first[1]) +
                     ")";
            });
  }
  // Two trips at one location and date share their catches, remark and patterns.
  finding("SELECT MIN(LOCATION), DATE, COUNT(*) FROM hdrlog.HDR GROUP BY LOCATION_KEYFORM, DATE HAVING COUNT(*) > 1", [](const Rows& r) {
    return plural(r.count, "location and date", "locations and dates") +
           " holding more than one trip, which share their catches, remark and patterns (first: " + r.first[0] + " " + dayText(r.first[1]) +
           ", " + r.first[2] + " trips); delete or move all but one in korv";
  });
  // The largest fish each trip shows against its catches.
  finding(
      "SELECT h.LOCATION, h.DATE, h.BIGGEST, IFNULL(m.big, 0) FROM hdrlog.HDR h LEFT JOIN "
      "(SELECT LOCATION_KEYFORM k, DATE d, MAX(BIGGEST) big FROM dtllog.DTL GROUP BY k, d) m "
      "ON m.k = h.LOCATION_KEYFORM AND m.d = h.DATE "
      "WHERE ABS(h.BIGGEST - IFNULL(m.big, 0)) > 0.004 OR (h.BIGGEST > 0 AND NOT EXISTS (SELECT 1 FROM dtllog.DTL d "
      "WHERE d.LOCATION_KEYFORM = h.LOCATION_KEYFORM AND d.DATE = h.DATE AND ABS(d.BIGGEST - h.BIGGEST) <= 0.004 "
      "AND korv_keyform(d.SPECIES) = korv_keyform(h.BIGGEST_SPECIES)))",
      [](const Rows& r) {
        return plural(r.count, "trip", "trips") + " whose largest fish disagrees with the catches (first: " + r.first[0] + " " +
               dayText(r.first[1]) + ", " + r.first[2] + " shown, " + r.first[3] + " caught)";
      },
      true);
  // Names used in the log but missing from their tables: korv lets an entry go while records
  // still name it (it says how many first), so this is worth knowing, not a fault of the log.
  for (const Named what : kNamesChecked) {
    std::string sql;
    for (const TextLink* link : linksTo(what)) {
      if (!link->counted) continue;
      sql += (sql.empty() ? "" : " UNION ") + ("SELECT " + shownName(*link) + " AS name " + entryMissing(*link, true));
    }
    const NamedEntry& entry = namedEntry(what);
    finding(
        "SELECT DISTINCT name FROM (" + sql + ")",
        [&entry](const Rows& r) {
          const std::string many = entry.plural;
          const std::string one = many == "species" || many == "tackle" ? many : many.substr(0, many.size() - 1);
          return plural(r.count, one, many) + " used in the log but not in its table (first: " + r.first[0] + ")";
        },
        false, true);
  }
  checkTotals(paths, report, step);
  std::error_code ec;
  fs::remove_all(scratch, ec);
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
  bool consistent = true;
  checkFiles(directory, report, consistent, step);
  if (consistent) {
    checkConsistency(directory, report, step);
  } else {
    report.findings.push_back({"the log's consistency is not checked until every file is whole with its keys"});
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
    bool outOfStep = false;
    sqlite3* db = nullptr;
    const fs::path path = directory / std::string(file->fileName());
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      outOfStep = !keyFormsOutOfStep(db, file->layout()).empty();
    }
    sqlite3_close_v2(db);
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
