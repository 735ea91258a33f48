#include "tools/log_csv.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "common/fishing/largest_fish.h"
#include "common/records/data_files.h"
#include "common/records/measures.h"
#include "common/records/schema.h"
#include "common/records/transaction.h"
#include "common/values/dates.h"
#include "common/values/file_replacement.h"
#include "common/values/problem.h"
#include "common/values/regular_file.h"
#include "common/values/text.h"
#include "common/values/times.h"
#include "common/values/utf8.h"
#include "tools/csv_units.h"
#include "tools/hand_over.h"
#include "tools/fishing_log_generator.h"

namespace korv {
namespace {

namespace fs = std::filesystem;

// How a field reads to a person, beyond its storage type.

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

std::string exportValue(const RecordBuffer& record, int index) {
  const FieldDesc& field = record.field(index);
  const FieldMeaning shown = field.meaning;
  switch (field.type) {
    case FieldType::String: return std::string(clip(record.text(index)));
    case FieldType::Real: return shortestReal(record.number(index));
    case FieldType::Decimal: {
      char text[48];
      std::snprintf(text, sizeof text, "%.*f", field.decimals, record.number(index));
      return text;
    }
    case FieldType::Short:
    case FieldType::Long: {
      const int64_t value = record.integer(index);
      if (shown == FieldMeaning::TripDay) return formatDay(value);  // the day, not its stored negation
      if (shown == FieldMeaning::TimeOfDay) return formatTimeOfDay(value);
      return std::to_string(shown == FieldMeaning::Caught ? std::llabs(value) : value);
    }
  }
  return "";
}

// --- Reading

// The rows of an RFC 4180 file, one at a time, read in blocks: memory stays the size of one
// row whatever the size of the file.
class CsvReader {
 public:
  explicit CsvReader(RegularFile& file) : file_(file) {}

  // The next row into `row`; false at the end or on a fault (failed() and why() tell).
  bool next(std::vector<std::string>& row) {
    row.clear();
    std::string cell;
    bool quoted = false;
    bool any = false;
    rowLine_ = line_;
    for (int c; (c = get()) >= 0;) {
      if (quoted) {
        if (c == '"' && peek() == '"') {
          cell += '"';
          get();
        } else if (c == '"') {
          quoted = false;
        } else {
          if (c == '\n') ++line_;
          cell += static_cast<char>(c);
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
        if (c == '\r' && peek() == '\n') get();
        ++line_;
        if (any || !cell.empty()) {
          row.push_back(std::move(cell));
          return true;
        }
        rowLine_ = line_;  // a blank line
      } else {
        cell += static_cast<char>(c);
        any = true;
      }
    }
    if (failed_) return false;
    if (quoted) {
      why_ = "a quoted value is never closed";
      failed_ = true;
      return false;
    }
    if (any || !cell.empty()) {
      row.push_back(std::move(cell));
      return true;
    }
    return false;
  }

  bool failed() const { return failed_; }
  const std::string& why() const { return why_; }
  int rowLine() const { return rowLine_; }            // the line the last row began on
  int64_t consumed() const { return before_ + at_; }  // bytes of the file read so far

 private:
  int get() {
    const int c = peek();
    if (c >= 0) ++at_;
    return c;
  }
  int peek() {
    if (at_ == size_) {
      if (failed_) return -1;
      before_ += size_;
      const int64_t got = file_.read(buffer_, sizeof buffer_);
      if (got < 0) {
        failed_ = true;
        why_ = file_.why();
      }
      at_ = 0;
      size_ = got > 0 ? got : 0;
      if (size_ == 0) return -1;
      if (first_ && size_ >= 3 && std::string_view(buffer_, 3) == "\xEF\xBB\xBF") at_ = 3;  // a spreadsheet's byte-order mark
      first_ = false;
      if (at_ == size_) return peek();
    }
    return static_cast<unsigned char>(buffer_[at_]);
  }

  RegularFile& file_;
  char buffer_[1 << 16];
  int64_t at_ = 0;
  int64_t size_ = 0;
  int64_t before_ = 0;  // bytes of the blocks before this one
  bool first_ = true;
  bool failed_ = false;
  std::string why_;
  int line_ = 1;
  int rowLine_ = 1;
};

std::optional<int64_t> parseInteger(std::string_view text) {
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return {};
  return value;
}

// yyyy-mm-dd as the export writes; m/d/yyyy and mm/dd/yy as spreadsheets save dates (a
// two-digit year as the program reads one typed).
std::optional<int64_t> parseDay(std::string_view text) {
  if (text.find('/') != std::string_view::npos) {
    const std::optional<DayNumber> day = parseDate(text);
    if (!day || *day == 0) return {};
    return *day;
  }
  int year = 0, month = 0, day = 0;
  char tail = 0;
  if (std::sscanf(std::string(text).c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &tail) != 3 || text.size() != 10) return {};
  if (!isValidDate(year, month, day)) return {};
  return dayNumber(year, month, day);
}

// hh:mm, h:mm, hh:mm:ss (and hundredths, as the export writes them), on the 24-hour clock or
// followed by AM or PM as spreadsheets save times ("06:30:00 AM").
std::optional<int64_t> parseTimeOfDay(std::string_view text) {
  std::string s(trim(text));
  int halfDay = -1;  // 0 AM, 1 PM
  if (s.size() >= 2) {
    const std::string suffix = utf8::upper(s.substr(s.size() - 2));
    if (suffix == "AM" || suffix == "PM") {
      halfDay = suffix == "PM" ? 1 : 0;
      s = std::string(trim(s.substr(0, s.size() - 2)));
    }
  }
  int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  int used = 0;
  const int parts = std::sscanf(s.c_str(), "%2d:%2d%n:%2d%n.%2d%n", &hours, &minutes, &used, &seconds, &used, &hundredths, &used);
  if (parts < 2 || used != static_cast<int>(s.size())) return {};
  const size_t colon = s.find(':');
  if (colon < 1 || colon > 2 || s.size() < colon + 3 || !std::isdigit(static_cast<unsigned char>(s[colon + 2]))) return {};
  if (hours < 0 || minutes < 0 || seconds < 0 || hundredths < 0 || minutes > 59 || seconds > 59) return {};
  if (halfDay >= 0) {
    if (hours < 1 || hours > 12) return {};
    hours = hours % 12 + (halfDay == 1 ? 12 : 0);
  } else if (hours > 23) {
    return {};
  }
  return timeValue(hours, minutes, seconds, hundredths);
}

// Why a text cannot go into the log: a byte that is not UTF-8 (a file saved in another
// encoding), or the first character a cell of the screen cannot hold (a wide letter, an
// emoji, a control character) or that stands for a byte its encoding leaves undefined;
// nothing when every character can be kept.
Problem unkeepableCharacter(std::string_view text) {
  if (utf8::isAscii(text) && !utf8::firstUnkeepable(text)) return {};  // most values: every character kept as it is
  if (const std::optional<size_t> malformed = utf8::firstMalformed(text)) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(text[*malformed]));
    return Problem("the byte 0x" + std::string(hex) + " is not UTF-8 (save the file as UTF-8)");
  }
  if (text.find("\xEF\xBF\xBD") != std::string_view::npos) {
    return Problem("the character U+FFFD stands for a byte no encoding gave a character: the log cannot keep it");
  }
  if (const std::optional<char32_t> unkept = utf8::firstUnkeepable(text)) {
    const int cells = utf8::cells(*unkept);
    return Problem("the character " + utf8::describe(*unkept) +
                   (cells == 2   ? " takes two columns of the screen"
                    : cells == 0 ? " is an accent with no letter to go on"
                                 : " is a control character") +
                   ": the log cannot keep it");
  }
  return {};
}

// A CSV file's characters. Spreadsheets save UTF-8 when asked, and otherwise often the
// single-byte Windows-1252 (LibreOffice's and Excel's default on Western systems): a file
// whose first character outside ASCII is not UTF-8 is read as Windows-1252 throughout.
class CsvEncoding {
 public:
  // The value as UTF-8; a value that is not UTF-8 in a file whose earlier values were is left
  // as it is, for the reason to be told.
  void decode(std::string& value) {
    if (encoding_ == Encoding::Ascii || encoding_ == Encoding::Utf8) {
      if (std::all_of(value.begin(), value.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return;
      if (utf8::isValid(value)) {
        encoding_ = Encoding::Utf8;
        return;
      }
      if (encoding_ == Encoding::Utf8) return;
      encoding_ = Encoding::Windows1252;
    }
    value = fromWindows1252(value);
  }
  bool windows1252() const { return encoding_ == Encoding::Windows1252; }

 private:
  enum class Encoding { Ascii, Utf8, Windows1252 };

  static std::string fromWindows1252(std::string_view text) {
    // 0x80 to 0x9F; 0: a byte the code page leaves undefined. The rest is ISO 8859-1.
    static constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                           0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                           0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    std::string out;
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      const char16_t code = byte < 0x80 ? byte : byte < 0xA0 ? kHigh[byte - 0x80] : byte;
      utf8::append(out, code == 0 ? U'\uFFFD' : static_cast<char32_t>(code));
    }
    return out;
  }

  Encoding encoding_ = Encoding::Ascii;
};

// Sets field `index` from its text; the reason when the text is no value for it.
Problem importValue(RecordBuffer& record, int index, const std::string& text) {
  const FieldDesc& field = record.field(index);
  const FieldMeaning shown = field.meaning;
  if (field.type == FieldType::String) {
    if (auto why = unkeepableCharacter(text)) return why;
    const std::string stored = utf8::composed(text);
    if (static_cast<int>(utf8::length(stored)) > field.digits)
      return Problem("longer than " + std::to_string(field.digits) + " characters");
    record.setText(index, stored);
    return {};
  }
  if (text.empty()) {
    record.setNumber(index, 0);
    return {};
  }
  if (field.type == FieldType::Short || field.type == FieldType::Long) {
    std::optional<int64_t> value;
    if (shown == FieldMeaning::TripDay) {
      value = parseDay(text);
      if (!value) return Problem("not a date (yyyy-mm-dd, m/d/yyyy or mm/dd/yy)");
      *value = -*value;
    } else if (shown == FieldMeaning::TimeOfDay) {
      value = parseTimeOfDay(text);
      if (!value) return Problem("not a time of day (hh:mm, hh:mm:ss, with or without AM/PM)");
    } else {
      value = parseInteger(text);
      if (!value) return Problem("not a whole number");
      if (shown == FieldMeaning::Caught) {
        if (*value < 0) return Problem("must not be negative");
        *value = -*value;
      }
    }
    const int64_t limit = field.type == FieldType::Short ? 32767 : 2147483647;
    if (*value > limit || *value < -limit - 1) return Problem("too large");
    record.setInteger(index, *value);
    return {};
  }
  const std::optional<double> value = parseDecimal(text);
  if (!value) return Problem("not a number");
  if (field.type == FieldType::Decimal) {
    if (std::fabs(*value) >= std::pow(10.0, field.digits)) return Problem("too large for " + std::to_string(field.digits) + " digits");
    const double scaled = *value * std::pow(10.0, field.decimals);
    if (std::fabs(scaled - std::round(scaled)) > 1e-6) return Problem("more than " + std::to_string(field.decimals) + " decimals");
  }
  record.setNumber(index, *value);
  return {};
}

std::string headerOf(const RecordFile& file, Units units = Units::Imperial) {
  std::string header;
  const Layout& layout = file.layout();
  for (int f = 0; f < static_cast<int>(layout.fields.size()); ++f) {
    header += (header.empty() ? "" : ",") + columnHeader(layout.fields[static_cast<size_t>(f)], quantityOf(layout, f), units);
  }
  if (layout.memo.size > 0) header += "," + std::string(layout.memo.name);
  return header;
}

// Records read and converted, ready for their file: each one's image and memo, the line its
// row began on, and the bytes of the CSV file read up to the last of them.
struct ReadyRows {
  std::vector<std::pair<std::string, std::string>> records;
  std::vector<int> lines;
  int64_t consumed = 0;
};

// Where each field's value stands in a row, and how it is read.
struct RowShape {
  const std::vector<int>& columnOf;        // the CSV column of each field (memo last), -1 for none
  const std::vector<Quantity>& metric;     // the measure of each field given in metric
  const std::vector<std::string>& names;   // each field's name (memo last)
  size_t expected;                         // values a row holds
  const std::string& where;                // the CSV file's name
};

// Reads the rows after the header into records of the layout, handed over 256 at a time: the
// fault of the first row that cannot be one (the rows before it are handed over first).
Problem readRecords(CsvReader& reader, const Layout& layout, const RowShape& shape, CsvEncoding& encoding,
                    HandOver<ReadyRows>& handOver) {
  constexpr size_t kBatch = 256;
  RecordBuffer record(layout);
  std::vector<std::string> row;
  ReadyRows batch;
  const auto handOverBatch = [&] {
    batch.consumed = reader.consumed();
    const bool wanted = handOver.give(std::move(batch));
    batch = {};
    return wanted;
  };
  const auto fault = [&](const Problem& why) {
    handOverBatch();
    return why;
  };
  const auto line = [&] { return shape.where + " line " + std::to_string(reader.rowLine()); };  // of the row read last
  while (reader.next(row)) {
    for (std::string& value : row) encoding.decode(value);
    if (row.size() != shape.expected) {
      return fault(Problem(line() + ": " + std::to_string(row.size()) + " values where there are " + std::to_string(shape.expected) +
                           " fields"));
    }
    record.clear();
    for (int f = 0; f < record.fieldCount(); ++f) {
      const int column = shape.columnOf[static_cast<size_t>(f)];
      if (column < 0) continue;
      std::string& text = row[static_cast<size_t>(column)];
      const std::string& name = shape.names[static_cast<size_t>(f)];
      if (const Quantity quantity = shape.metric[static_cast<size_t>(f)]; quantity != Quantity::None) {
        const std::optional<std::string> stored = storedFigure(record.field(f), quantity, text);
        if (!stored) return fault(Problem(line() + ", " + name + ": not a number"));
        text = *stored;
      }
      if (auto why = importValue(record, f, text)) return fault(Problem(line() + ", " + name + ": " + why.message()));
    }
    if (layout.memo.size > 0) {
      if (auto why = unkeepableCharacter(row.back())) return fault(Problem(line() + ", " + shape.names.back() + ": " + why.message()));
      const std::string memo = utf8::composed(row.back());
      if (static_cast<int>(utf8::length(memo)) > layout.memo.size)
        return fault(Problem(line() + ", " + shape.names.back() + ": longer than " + std::to_string(layout.memo.size) + " characters"));
      record.setMemo(memo);
    }
    batch.records.emplace_back(record.bytes(), record.memo());
    batch.lines.push_back(reader.rowLine());
    if (batch.lines.size() == kBatch && !handOverBatch()) return {};  // the writer stopped: its fault is told
  }
  if (reader.failed()) return fault(Problem(line() + ": " + reader.why()));
  if (!batch.lines.empty()) handOverBatch();
  return {};
}

// Adds the rows of one CSV file to its data file, inside one transaction; `added` counts them.
Problem importFile(RecordFile& file, const fs::path& csv, int64_t& added, bool& windows1252, const std::function<bool(int64_t)>& progress) {
  const std::string where = csv.filename().string();
  RegularFile in = RegularFile::open(csv);
  if (!in.isOpen()) return Problem(where + ": cannot be read (" + in.why() + ")");
  CsvReader reader(in);
  const Layout& layout = file.layout();
  std::vector<std::string> names;
  for (const FieldDesc& field : layout.fields) names.emplace_back(field.name);
  if (layout.memo.size > 0) names.emplace_back(layout.memo.name);
  std::vector<std::string> row;
  auto readFault = [&] { return where + " line " + std::to_string(reader.rowLine()) + ": " + reader.why(); };
  if (!reader.next(row)) return Problem(reader.failed() ? readFault() : where + ": no header row");
  // A measure's column may name its unit: "AVG_SIZE (cm)" holds centimetres.
  std::vector<std::string> units;
  for (std::string& cell : row) {
    ColumnName read = readColumnHeader(cell);
    cell = std::move(read.field);
    units.push_back(std::move(read.unit));
  }
  // An export made before a field was added lacks its column: the field stays blank.
  std::vector<int> columnOf;  // the CSV column of each field (memo last), -1 for none
  std::vector<std::string> older;
  for (int f = 0; f < static_cast<int>(layout.fields.size()); ++f) {
    if (!schema::addedLater(layout, f)) older.push_back(names[static_cast<size_t>(f)]);
  }
  if (layout.memo.size > 0) older.emplace_back(layout.memo.name);
  const bool fromBefore = row != names && row == older;
  if (row != names && !fromBefore) return Problem(where + " line 1: the header must be " + headerOf(file));
  std::vector<Quantity> metric(names.size(), Quantity::None);  // the measure of each field given in metric
  for (int f = 0, column = 0; f < static_cast<int>(names.size()); ++f) {
    const bool lacking = fromBefore && f < static_cast<int>(layout.fields.size()) && schema::addedLater(layout, f);
    columnOf.push_back(lacking ? -1 : column++);
    if (lacking || units[static_cast<size_t>(column - 1)].empty()) continue;
    const std::string& unit = units[static_cast<size_t>(column - 1)];
    const Quantity quantity = f < static_cast<int>(layout.fields.size()) ? quantityOf(layout, f) : Quantity::None;
    if (quantity == Quantity::None)
      return Problem(where + " line 1: " + names[static_cast<size_t>(f)] + " measures nothing to name a unit for");
    if (unit != unitName(quantity, Units::Metric) && unit != unitName(quantity, Units::Imperial)) {
      return Problem(where + " line 1: " + names[static_cast<size_t>(f)] + " is in " + std::string(unitName(quantity, Units::Metric)) +
                     " or " + std::string(unitName(quantity, Units::Imperial)) + ", not " + unit);
    }
    if (unit == unitName(quantity, Units::Metric)) metric[static_cast<size_t>(f)] = quantity;
  }
  const size_t expected = row.size();

  // Appended without the keys that allow duplicates, which are made at the end from all of them.
  if (const Result loading = file.startLoad(); !loading) return Problem(loading.at(where).message());
  Transaction transaction{&file};
  if (!transaction.status()) return Problem(transaction.status().at(where).message());

  // The rows are read and converted on a thread of their own while this one writes the
  // records made of them: each takes about half of a load's time.
  HandOver<ReadyRows> handOver(8);
  CsvEncoding encoding;
  Problem readError;
  std::thread readerThread([&] {
    readError = readRecords(reader, layout, {columnOf, metric, names, expected, where}, encoding, handOver);
    handOver.finish();
  });
  Problem writeError;
  added = 0;
  while (std::optional<ReadyRows> rows = handOver.take()) {
    for (size_t i = 0; i < rows->lines.size() && !writeError; ++i) {
      file.clear();
      file.record().setBytes(rows->records[i].first);
      file.record().setMemo(rows->records[i].second);
      if (const Result written = file.add(); !written) {
        writeError = Problem(where + " line " + std::to_string(rows->lines[i]) + ": " + written.message());
      } else {
        ++added;
      }
    }
    if (!writeError && progress && !progress(rows->consumed)) writeError = Problem("interrupted");
    if (writeError) {
      handOver.refuse();
      break;
    }
  }
  readerThread.join();
  // A fault at a row comes after every row before it was written: a write's fault is the first.
  if (writeError) return writeError;
  if (readError) return readError;
  if (const Result committed = transaction.commit(); !committed) return Problem(committed.at(where).message());
  if (const Result keyed = file.finishLoad(); !keyed) return Problem(keyed.at(where).message());
  windows1252 = encoding.windows1252();
  return {};
}

// One file's load: what it added, whether it read as Windows-1252, and how it ended.
struct FileLoad {
  RecordFile* file = nullptr;
  int64_t added = 0;
  bool windows1252 = false;
  Problem error;
  bool stopped = false;  // ended (or never began) because another load failed
};

// The catches' file is by far the largest: it is loaded on this thread, after the trips (the
// two whose commits keep the catch totals, which only this thread may touch), while the
// others, each a file of its own, are loaded one after another on a thread of theirs. A fault
// stops both; the one told is the first, in the log's order of files, that another did not
// cause. The progress, heard on this thread only, is of the bytes of all the files.
Problem loadFiles(DataFiles& files, const fs::path& csvDirectory, const std::function<bool(int64_t, int64_t)>& progress,
                  ImportSummary& counts) {
  std::vector<FileLoad> loads;
  std::vector<int64_t> sizes;
  int64_t totalBytes = 0;
  for (RecordFile* file : files.all()) {
    loads.push_back({.file = file});
    std::error_code sizeError;
    const auto size = fs::file_size(csvDirectory / csvName(*file), sizeError);
    sizes.push_back(sizeError ? 0 : static_cast<int64_t>(size));
    totalBytes += sizes.back();
  }
  std::atomic<bool> stop{false};
  // Loads, in the log's order, the files of one side (those whose commits keep the catch
  // totals, or the others), keeping the bytes they have read in `read`; `goOn` may stop them.
  const auto keepsTotals = [&](const FileLoad& l) { return l.file == &files.DTL || l.file == &files.HDR; };
  const auto loadSide = [&](bool totalsSide, std::atomic<int64_t>& read, const std::function<bool()>& goOn) {
    int64_t before = 0;
    for (size_t i = 0; i < loads.size(); ++i) {
      FileLoad& l = loads[i];
      if (keepsTotals(l) != totalsSide) continue;
      if (stop) {
        l.stopped = true;
        continue;
      }
      l.error = importFile(*l.file, csvDirectory / csvName(*l.file), l.added, l.windows1252, [&](int64_t bytes) {
        read = before + bytes;
        if (stop) {
          l.stopped = true;
          return false;
        }
        if (goOn()) return true;
        stop = true;
        return false;
      });
      if (l.error) stop = true;
      before += sizes[i];
      read = before;
    }
  };
  std::atomic<int64_t> othersRead{0}, mineRead{0};
  std::thread others([&] { loadSide(false, othersRead, [] { return true; }); });
  loadSide(true, mineRead, [&] { return !progress || progress(othersRead + mineRead, totalBytes); });
  others.join();
  for (const FileLoad& l : loads) {
    if (l.error && !l.stopped) return l.error;
  }
  for (const FileLoad& l : loads) {
    if (l.windows1252) counts.readAsWindows1252.push_back(csvName(*l.file));
    ++counts.files;
    if (l.file == &files.HDR) counts.trips = l.added;
    if (l.file == &files.DTL) counts.catches = l.added;
  }
  return {};
}

// A directory named with a trailing slash ("NEW/") is the directory itself.
fs::path directoryPath(const fs::path& path) {
  fs::path normal = path.lexically_normal();
  if (normal.has_parent_path() && !normal.has_filename()) normal = normal.parent_path();
  return normal;
}

}  // namespace

// Every CSV is written under a staging name first; only when all of them are whole do they
// take the place of the previous export, so a full disk leaves the previous export as it was.
Problem exportLog(const fs::path& dataDirectory, const fs::path& outDirectory, Units units,
                  const std::function<bool(int64_t, int64_t)>& progress) {
  DataFiles files;
  int64_t total = 0;
  int64_t done = 0;
  for (RecordFile* file : files.all()) {
    if (const Result opened = file->open(dataDirectory); !opened) return Problem(opened.message());
    total += file->records();
  }
  std::error_code ec;
  fs::create_directories(outDirectory, ec);
  if (ec) return Problem::system(outDirectory.string(), ec);
  // Every file whole before any takes the place of the previous export's, and then all of
  // them or none (FileReplacements): the export is the previous one or this one, never a mix.
  FileReplacements written;
  for (RecordFile* file : files.all()) {
    OrProblem<FileReplacement> out = FileReplacement::begin(outDirectory / csvName(*file));
    if (!out) return out.problem();
    written.add(std::move(*out));
    FileReplacement& csv = written.back();
    csv.write(headerOf(*file, units) + "\r\n");
    std::vector<Quantity> converted;  // each field's measure when it is written in metric
    for (int f = 0; f < file->record().fieldCount(); ++f) {
      converted.push_back(units == Units::Metric ? quantityOf(file->layout(), f) : Quantity::None);
    }
    file->clear();
    file->set();  // record-number order: the order the records were written
    std::string line;
    for (Result read = file->next(); read; read = file->next()) {
      line.clear();
      for (int f = 0; f < file->record().fieldCount(); ++f) {
        const Quantity quantity = converted[static_cast<size_t>(f)];
        const std::string value = exportValue(file->record(), f);
        line +=
            (f == 0 ? "" : ",") + csvQuoted(quantity == Quantity::None ? value : metricFigure(file->record().field(f), quantity, value));
      }
      if (file->layout().memo.size > 0) line += "," + csvQuoted(std::string(clip(file->record().memo())));
      line += "\r\n";
      csv.write(line);
      if (progress && ++done % 256 == 0 && !progress(done, total)) return Problem("interrupted");
    }
    if (file->lastError().fault()) return Problem(file->lastError().message());
  }
  return written.commitAll();
}

Problem importLog(const fs::path& csvDirectory, const fs::path& target, ImportSummary* summary,
                  const std::function<bool(int64_t, int64_t)>& progress) {
  const fs::path dataDirectory = directoryPath(target);
  std::error_code ec;
  if (fs::exists(dataDirectory, ec) && !(fs::is_directory(dataDirectory, ec) && fs::is_empty(dataDirectory, ec))) {
    return Problem(dataDirectory.string() + ": already exists and is not empty");
  }
  // Built beside the target and moved into place whole.
  const fs::path staging = dataDirectory.parent_path() / ("." + dataDirectory.filename().string() + ".importing");
  fs::remove_all(staging, ec);
  Problem error = createDataFiles(staging);
  ImportSummary counts;
  if (!error) {
    DataFiles files;
    for (RecordFile* file : files.all()) {
      if (const Result opened = file->open(staging); !opened) {
        error = Problem(opened.message());
        break;
      }
    }
    if (!error) error = loadFiles(files, csvDirectory, progress, counts);
    // A catch added or changed in a spreadsheet: each trip's largest fish from its catches.
    if (!error) {
      Transaction transaction{&files.HDR};
      Result set = transaction.status();
      if (set) set = setLargestFishOfEveryTrip(files.HDR, files.DTL, counts.largestFishCorrected);
      if (set) set = transaction.commit();
      if (!set) error = Problem::of(set.at("HDRLOG.DAT"));
    }
  }
  if (!error) {
    fs::remove(dataDirectory, ec);  // an empty directory standing there
    fs::rename(staging, dataDirectory, ec);
    if (ec) error = Problem::system(dataDirectory.string(), ec);
  }
  if (error) {
    fs::remove_all(staging, ec);
    return error;
  }
  if (summary != nullptr) *summary = counts;
  return {};
}

}  // namespace korv
