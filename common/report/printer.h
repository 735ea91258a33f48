// Where "the printer" and the device "LPT1" send a print job. By default the system's
// print spooler (lp). The KORV_PRINTER setting chooses otherwise:
//   KORV_PRINTER='>>/path/file'   appends every job to that file
//   KORV_PRINTER='command ...'    runs the command (through /bin/sh) with the job on its input
//   KORV_PRINTER='pdf:/path/file.pdf'  writes each job as a PDF, replacing the file
//   KORV_PRINTER='pdf:/path/dir'   a PDF a job in that directory, named by the report and the time
//   KORV_PRINTER='raw:…'          the spooler, a command or >>file given the job's own bytes
// Jobs are made in code page 437 with carriage returns; what goes to the spooler, a command or
// a file is UTF-8 with line feeds alone (form feeds kept), unless raw: asks for the bytes.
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
  // where each job gets a file of its own.
  Problem deliver(std::string_view job, std::string_view kind = "report") const;

 private:
  std::string target_;
};

// A job as Unix text: UTF-8 (box drawing and accented letters as their Unicode characters),
// lines ended by a line feed, form feeds kept.
std::string spoolerText(std::string_view job);

}  // namespace korv
