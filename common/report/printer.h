// Where "the printer" and the device "LPT1" send a print job. By default the system's
// print spooler (lp). The KORV_PRINTER setting chooses otherwise:
//   KORV_PRINTER='>>/path/file'   appends every job to that file
//   KORV_PRINTER='command ...'    runs the command (through /bin/sh) with the job on its input
//   KORV_PRINTER='pdf:/path/file.pdf'  writes each job as a PDF, replacing the file
//   KORV_PRINTER='pdf:/path/dir'   a PDF a job in that directory, named by the report and the time
//   KORV_PRINTER='raw:…'          the spooler, a command or >>file given code page 437 bytes
// Jobs are made in UTF-8 with carriage returns; what goes to the spooler, a command or a file
// is UTF-8 with line feeds alone (form feeds kept), unless raw: asks for a PC printer's code
// page 437 and line ends (a character the code page lacks as its nearest ASCII letter).
#pragma once

#include "common/values/problem.h"

#include <optional>
#include <string>
#include <string_view>

namespace korv {

class Printer {
 public:
  explicit Printer(std::string target = "lp") : target_(std::move(target)) {}
  static Printer fromEnvironment();

  const std::string& target() const { return target_; }

  // Hands the job over; the reason when it could not be delivered. `kind` names the report
  // where each job gets a file of its own; `nearest` counts the characters a raw printer was
  // given as their nearest ASCII.
  Problem deliver(std::string_view job, std::string_view kind = "report", int* nearest = nullptr) const;

 private:
  std::string target_;
};

// A job as Unix text: lines ended by a line feed, form feeds kept.
std::string spoolerText(std::string_view job);

}  // namespace korv
