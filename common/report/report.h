// The report facility: sections of text lines printed to a device, with a page length,
// a page header and footer, and page and line counters.
//
// Bytes: inside a section lines are separated by LF CR; every section ends with CR LF CR.
// Open: page 0, line 1, then the header is printed (page 1). Print: when the page length
// is not 0 and the lines printed on the page after its header plus the section's exceed
// it, the footer is printed (padded with blank lines to the page end), the page is ejected
// (a printed report: every page header starts a sheet) and then the header follows (page + 1,
// line = header lines + 1). A section never splits across pages. Close: the footer, then the
// device gets the job.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/report/printer.h"
#include "common/values/problem.h"

namespace korv {

using ReportSection = std::vector<std::string>;

class Report {
 public:
  struct Layout {
    int pageLength = 0;  // 0: no paging
    std::function<ReportSection(int page)> header;
    std::function<ReportSection(int page)> footer;
    // Each page that a new page header follows ends with the page-eject section: on paper a
    // header always starts a sheet. Off for text shown on the screen.
    bool ejectBetweenPages = true;
  };

  explicit Report(Layout layout) : layout_(std::move(layout)) {}

  void open();
  void print(const ReportSection& section);
  // The page-eject section (it holds a form feed); with ejectPage() the header of the next
  // page follows: the explicit page breaks of the reports that count their own blocks.
  void eject() { bytes_ += kPageEject; }
  void ejectPage();
  void close();
  // Another report's bytes after this one's, in one job (a summary under a detail report).
  void append(const Report& other) { bytes_ += other.bytes_; }

  // The page-eject section: carriage return, line feed, carriage return, form feed, carriage return.
  static constexpr std::string_view kPageEject = "\r\n\r\f\r";

  int page() const { return page_; }
  int line() const { return line_; }
  const std::string& bytes() const { return bytes_; }

  // The finished job to the printer, or to a file created anew (a file or link already
  // there under the name is removed, never written through); the reason when it failed.
  Problem sendTo(const Printer& printer, std::string_view kind = "report", int* nearest = nullptr) const {
    return printer.deliver(bytes_, kind, nearest);
  }
  Problem writeTo(const std::filesystem::path& file) const;

 private:
  void write(const ReportSection& section);
  void startPage();

  Layout layout_;
  std::string bytes_;
  int page_ = 0;
  int line_ = 1;
  int headerLines_ = 0;
};

}  // namespace korv
