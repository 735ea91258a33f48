#include "tools/log_csv.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "common/records/data_files.h"
#include "common/records/transaction.h"
#include "common/runtime/cp437.h"
#include "common/runtime/dates.h"
#include "common/runtime/text.h"
#include "common/runtime/times.h"
#include "tools/fishing_log_generator.h"

namespace korv {
namespace {

namespace fs = std::filesystem;

// How a field reads to a person, beyond its storage type.
enum class Shown { AsStored, Date, Time, Positive };

Shown shownAs(std::string_view field) {
  if (field == "DATE") return Shown::Date;  // kept negated: newest first in every key
  if (field == "TIME" || field == "TRAVEL_TIME" || field == "MAJOR_HI" || field == "MAJOR_LO" || field == "MINOR_HI" ||
      field == "MINOR_LO") {
    return Shown::Time;
  }
  if (field == "CAUGHT") return Shown::Positive;  // kept negated: most fish first
  return Shown::AsStored;
}

std::string csvName(const RecordFile& file) {
  std::string name(file.fileName());
  return name.substr(0, name.find('.')) + ".csv";
}

// --- Writing

std::string csvQuoted(std::string_view value) {
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string formatTimeOfDay(int64_t stored) {
  if (stored == 0) return "";
  const ClockTime t = clockTime(static_cast<TimeValue>(stored));
  char text[16];
  const int hundredths = static_cast<int>((stored - 1) % 100);
  if (hundredths != 0) {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", t.hours, t.minutes, t.seconds, hundredths);
  } else if (t.seconds != 0) {
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hours, t.minutes, t.seconds);
  } else {
    std::snprintf(text, sizeof text, "%02d:%02d", t.hours, t.minutes);
  }
  return text;
}

std::string formatDay(int64_t stored) {
  if (stored == 0) return "";
  const DayNumber day = static_cast<DayNumber>(std::llabs(stored));
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", yearOf(day), monthOf(day), dayOf(day));
  return text;
}

std::string shortestReal(double value) {
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : "0";
}

std::string exportValue(const RecordBuffer& record, int index) {
  const FieldDesc& field = record.field(index);
  const Shown shown = shownAs(field.name);
  switch (field.type) {
    case FieldType::String: return cp437::toUtf8(clip(record.text(index)));
    case FieldType::Real: return shortestReal(record.number(index));
    case FieldType::Decimal: {
      char text[48];
      std::snprintf(text, sizeof text, "%.*f", field.decimals, record.number(index));
      return text;
    }
    case FieldType::Short:
    case FieldType::Long: {
      const int64_t value = record.integer(index);
      if (shown == Shown::Date) return formatDay(value);
      if (shown == Shown::Time) return formatTimeOfDay(value);
      return std::to_string(shown == Shown::Positive ? std::llabs(value) : value);
    }
  }
  return "";
}

// --- Reading

// The rows of an RFC 4180 text; nullopt (and the line) when a quote is left open.
std::optional<std::vector<std::vector<std::string>>> parseCsv(const std::string& text, int& badLine) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string cell;
  bool quoted = false;
  bool any = false;
  int line = 1;
  int rowLine = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        if (c == '\n') ++line;
        cell += c;
      }
      continue;
    }
    if (c == '"' && cell.empty()) {
      quoted = true;
      any = true;
    } else if (c == ',') {
      row.push_back(std::move(cell));
      cell.clear();
      any = true;
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (any || !cell.empty()) {
        row.push_back(std::move(cell));
        rows.push_back(std::move(row));
      }
      row.clear();
      cell.clear();
      any = false;
      rowLine = ++line;
    } else {
      cell += c;
      any = true;
    }
  }
  if (quoted) {
    badLine = rowLine;
    return std::nullopt;
  }
  if (any || !cell.empty()) {
    row.push_back(std::move(cell));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::optional<int64_t> parseInteger(std::string_view text) {
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> parseDecimal(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int64_t> parseDay(std::string_view text) {
  int year = 0, month = 0, day = 0;
  char tail = 0;
  if (std::sscanf(std::string(text).c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3 || text.size() != 10) return std::nullopt;
  if (!isValidDate(year, month, day)) return std::nullopt;
  return dayNumber(year, month, day);
}

std::optional<int64_t> parseTimeOfDay(std::string_view text) {
  int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  const std::string s(text);
  char tail = 0;
  int parts = std::sscanf(s.c_str(), "%2d:%2d:%2d.%2d%c", &hours, &minutes, &seconds, &hundredths, &tail);
  if (parts < 2 || parts > 4 || hours > 23 || minutes > 59 || seconds > 59 || hours < 0 || minutes < 0) return std::nullopt;
  const std::string again = formatTimeOfDay(timeValue(hours, minutes, seconds, hundredths));
  if (again != s) return std::nullopt;  // only the forms the export writes
  return timeValue(hours, minutes, seconds, hundredths);
}

// Sets field `index` from its text; the reason when the text is no value for it.
std::optional<std::string> importValue(RecordBuffer& record, int index, const std::string& text) {
  const FieldDesc& field = record.field(index);
  const Shown shown = shownAs(field.name);
  if (field.type == FieldType::String) {
    const std::string stored = cp437::fromUtf8(text);
    if (cp437::toUtf8(stored) != text) return "a character the log cannot keep";
    if (static_cast<int>(stored.size()) > field.digits) return "longer than " + std::to_string(field.digits) + " characters";
    record.setText(index, stored);
    return std::nullopt;
  }
  if (text.empty()) {
    record.setNumber(index, 0);
    return std::nullopt;
  }
  if (field.type == FieldType::Short || field.type == FieldType::Long) {
    std::optional<int64_t> value;
    if (shown == Shown::Date) {
      value = parseDay(text);
      if (!value) return "not a date (yyyy-mm-dd)";
      *value = -*value;
    } else if (shown == Shown::Time) {
      value = parseTimeOfDay(text);
      if (!value) return "not a time of day (hh:mm)";
    } else {
      value = parseInteger(text);
      if (!value) return "not a whole number";
      if (shown == Shown::Positive) {
        if (*value < 0) return "must not be negative";
        *value = -*value;
      }
    }
    const int64_t limit = field.type == FieldType::Short ? 32767 : 2147483647;
    if (*value > limit || *value < -limit - 1) return "too large";
    record.setInteger(index, *value);
    return std::nullopt;
  }
  const std::optional<double> value = parseDecimal(text);
  if (!value) return "not a number";
  if (field.type == FieldType::Decimal) {
    if (std::fabs(*value) >= std::pow(10.0, field.digits)) return "too large for " + std::to_string(field.digits) + " digits";
    const double scaled = *value * std::pow(10.0, field.decimals);
    if (std::fabs(scaled - std::round(scaled)) > 1e-6) return "more than " + std::to_string(field.decimals) + " decimals";
  }
  record.setNumber(index, *value);
  return std::nullopt;
}

std::string headerOf(const RecordFile& file) {
  std::string header;
  const Layout& layout = file.layout();
  for (const FieldDesc& field : layout.fields) header += (header.empty() ? "" : ",") + std::string(field.name);
  if (layout.memo.size > 0) header += "," + std::string(layout.memo.name);
  return header;
}

std::string importFile(RecordFile& file, const fs::path& csv) {
  const std::string where = csv.filename().string();
  std::ifstream in(csv, std::ios::binary);
  if (!in) return where + ": cannot be read";
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string text = bytes.str();
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // a byte-order mark from a spreadsheet
  int badLine = 0;
  const auto rows = parseCsv(text, badLine);
  if (!rows) return where + " line " + std::to_string(badLine) + ": a quoted value is never closed";
  if (rows->empty()) return where + ": no header row";
  const Layout& layout = file.layout();
  std::vector<std::string> names;
  for (const FieldDesc& field : layout.fields) names.emplace_back(field.name);
  if (layout.memo.size > 0) names.emplace_back(layout.memo.name);
  if ((*rows)[0] != names) return where + " line 1: the header must be " + headerOf(file);

  Transaction transaction{&file};
  if (!transaction.status()) return where + ": " + std::string(transaction.status().text());
  RecordBuffer& record = file.record();
  for (size_t r = 1; r < rows->size(); ++r) {
    const std::vector<std::string>& row = (*rows)[r];
    const std::string line = where + " line " + std::to_string(r + 1);
    if (row.size() != names.size()) {
      return line + ": " + std::to_string(row.size()) + " values where there are " + std::to_string(names.size()) + " fields";
    }
    file.clear();
    for (int f = 0; f < record.fieldCount(); ++f) {
      if (auto why = importValue(record, f, row[static_cast<size_t>(f)])) return line + ", " + names[static_cast<size_t>(f)] + ": " + *why;
    }
    if (layout.memo.size > 0) {
      const std::string memo = cp437::fromUtf8(row.back());
      if (cp437::toUtf8(memo) != row.back()) return line + ", " + names.back() + ": a character the log cannot keep";
      if (static_cast<int>(memo.size()) > layout.memo.size) return line + ", " + names.back() + ": longer than " + std::to_string(layout.memo.size) + " characters";
      record.setMemo(memo);
    }
    if (const Result added = file.add(); !added) return line + ": " + std::string(added.text());
  }
  if (const Result committed = transaction.commit(); !committed) return where + ": " + std::string(committed.text());
  return "";
}

}  // namespace

std::string exportLog(const fs::path& dataDirectory, const fs::path& outDirectory) {
  DataFiles files;
  for (RecordFile* file : files.all()) {
    if (const Result opened = file->open(dataDirectory); !opened) return std::string(file->fileName()) + ": " + std::string(opened.text());
  }
  std::error_code ec;
  fs::create_directories(outDirectory, ec);
  if (ec) return outDirectory.string() + ": " + ec.message();
  for (RecordFile* file : files.all()) {
    const fs::path target = outDirectory / csvName(*file);
    const fs::path staged = outDirectory / ("." + csvName(*file) + ".new");
    ::unlink(staged.c_str());
    {
      std::ofstream out(staged, std::ios::binary | std::ios::trunc);
      out << headerOf(*file) << "\r\n";
      file->clear();
      file->set();  // record-number order: the order the records were written
      for (Result read = file->next(); read; read = file->next()) {
        std::string line;
        for (int f = 0; f < file->record().fieldCount(); ++f) {
          line += (f == 0 ? "" : ",") + csvQuoted(exportValue(file->record(), f));
        }
        if (file->layout().memo.size > 0) line += "," + csvQuoted(cp437::toUtf8(clip(file->record().memo())));
        out << line << "\r\n";
      }
      if (file->lastError().fault()) return std::string(file->fileName()) + ": " + std::string(file->lastError().text());
      out.flush();
      if (!out) return staged.string() + ": cannot be written";
    }
    fs::rename(staged, target, ec);
    if (ec) return target.string() + ": " + ec.message();
  }
  return "";
}

std::string importLog(const fs::path& csvDirectory, const fs::path& dataDirectory) {
  std::error_code ec;
  if (fs::exists(dataDirectory, ec) && !(fs::is_directory(dataDirectory, ec) && fs::is_empty(dataDirectory, ec))) {
    return dataDirectory.string() + ": already exists and is not empty";
  }
  // Built beside the target and moved into place whole.
  const fs::path staging = dataDirectory.parent_path() / ("." + dataDirectory.filename().string() + ".importing");
  fs::remove_all(staging, ec);
  if (std::string error = createDataFiles(staging); !error.empty()) return error;
  std::string error;
  {
    DataFiles files;
    for (RecordFile* file : files.all()) {
      if (const Result opened = file->open(staging); !opened) {
        error = std::string(file->fileName()) + ": " + std::string(opened.text());
        break;
      }
    }
    for (RecordFile* file : files.all()) {
      if (!error.empty()) break;
      error = importFile(*file, csvDirectory / csvName(*file));
    }
  }
  if (error.empty()) {
    fs::remove(dataDirectory, ec);  // an empty directory standing there
    fs::rename(staging, dataDirectory, ec);
    if (ec) error = dataDirectory.string() + ": " + ec.message();
  }
  if (!error.empty()) fs::remove_all(staging, ec);
  return error;
}

}  // namespace korv
