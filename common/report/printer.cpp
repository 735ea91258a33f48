#include "common/report/printer.h"
#include "common/values/problem.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "common/values/clock.h"
#include "common/values/cp437.h"

namespace korv {
namespace {

Problem appendToFile(const std::string& path, std::string_view job) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) return Problem("CANNOT OPEN " + path);
  out.write(job.data(), static_cast<std::streamsize>(job.size()));
  out.flush();
  if (!out) return Problem("CANNOT WRITE " + path);
  return {};
}

// The job on the input of a program started with these arguments (no shell between).
Problem pipeToProgram(const std::vector<std::string>& arguments, std::string_view job) {
  int input[2];
  if (::pipe(input) != 0) return Problem("CANNOT START THE PRINTER COMMAND");
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(input[0]);
    ::close(input[1]);
    return Problem("CANNOT START THE PRINTER COMMAND");
  }
  if (child == 0) {
    // The job on its input; its own output must not scribble over the screen.
    ::dup2(input[0], STDIN_FILENO);
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, STDOUT_FILENO);
    ::dup2(devnull, STDERR_FILENO);
    ::close(input[0]);
    ::close(input[1]);
    ::signal(SIGXFSZ, SIG_DFL);  // ignored by the programs only
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(input[0]);
  // A command that stops reading must not kill the program with SIGPIPE.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  size_t written = 0;
  while (written < job.size()) {
    const ssize_t n = ::write(input[1], job.data() + written, job.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  ::close(input[1]);
  ::sigaction(SIGPIPE, &previous, nullptr);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return Problem(code == 127 ? "PRINTER COMMAND NOT FOUND" : "PRINTER REFUSED THE JOB (" + std::to_string(code) + ")");
  }
  if (written < job.size()) return Problem("PRINTER TOOK ONLY PART OF THE JOB");
  return {};
}

Problem pipeToCommand(const std::string& command, std::string_view job) { return pipeToProgram({"/bin/sh", "-c", command}, job); }

// The PDFs are set by korvpdf, beside the running program (KORV_PDF_WRITER names another):
// the font and drawing libraries are loaded only when a PDF is made, not at every start.
std::string pdfWriter() {
  if (const char* writer = std::getenv("KORV_PDF_WRITER"); writer != nullptr && *writer != '\0') return writer;
  std::error_code ec;
  return (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "korvpdf").string();
}

// The PDF of a job: the file named, or in a directory a new file named by the report and the
// time it was printed (report-2026-12-16-104158.pdf, with -2, -3 … when printed within a second).
std::filesystem::path pdfFileFor(const std::string& target, std::string_view kind) {
  std::error_code ec;
  if (!std::filesystem::is_directory(target, ec)) return target;
  // The time the programs show (KORV_CLOCK when set), not the system's own.
  const LocalDateTime now = SystemClock::fromEnvironment().now();
  const CivilDate date = civilDate(now.day);
  const ClockTime time = clockTime(now.time);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d%02d%02d", date.year, date.month, date.day, time.hours, time.minutes,
                time.seconds);
  const std::string base = std::string(kind) + "-" + stamp;
  std::filesystem::path file = std::filesystem::path(target) / (base + ".pdf");
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(file, ec)); ++n) {
    file = std::filesystem::path(target) / (base + "-" + std::to_string(n) + ".pdf");
  }
  return file;
}

}  // namespace

std::string spoolerText(std::string_view job) {
  std::string text;
  text.reserve(job.size() + job.size() / 8);
  for (char c : job) {
    if (c != '\r') text += c;  // a Unix spooler ends a line with the line feed alone
  }
  return text;
}

Printer Printer::fromEnvironment() {
  const char* setting = std::getenv("KORV_PRINTER");
  return Printer(setting != nullptr && *setting != '\0' ? setting : "lp");
}

Problem Printer::deliver(std::string_view job, std::string_view kind, int* nearest) const {
  if (target_.rfind("pdf:", 0) == 0) {
    const std::filesystem::path file = pdfFileFor(target_.substr(4), kind);
    if (pipeToProgram({pdfWriter(), file.string()}, job)) return Problem("PDF NOT WRITTEN: " + file.string());
    return {};
  }
  // raw: code page 437 and the line ends as the reports make them, for a PC printer that
  // wants them; otherwise UTF-8 text as the spooler and any Unix tool reads it.
  const bool raw = target_.rfind("raw:", 0) == 0;
  const std::string destination = raw ? target_.substr(4) : target_;
  const std::string text = raw ? cp437::encode(job, nearest) : spoolerText(job);
  if (destination.rfind(">>", 0) == 0) return appendToFile(destination.substr(2), text);
  return pipeToCommand(destination, text);
}

}  // namespace korv
