#include "common/report/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

namespace korv {
namespace {

std::optional<std::string> appendToFile(const std::string& path, std::string_view job) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) return "CANNOT OPEN " + path;
  out.write(job.data(), static_cast<std::streamsize>(job.size()));
  out.flush();
  if (!out) return "CANNOT WRITE " + path;
  return std::nullopt;
}

std::optional<std::string> pipeToCommand(const std::string& command, std::string_view job) {
  int input[2];
  if (::pipe(input) != 0) return "CANNOT START THE PRINTER COMMAND";
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(input[0]);
    ::close(input[1]);
    return "CANNOT START THE PRINTER COMMAND";
  }
  if (child == 0) {
    // The job on its input; its own output must not scribble over the screen.
    ::dup2(input[0], STDIN_FILENO);
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, STDOUT_FILENO);
    ::dup2(devnull, STDERR_FILENO);
    ::close(input[0]);
    ::close(input[1]);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(input[0]);
  // A command that stops reading must not kill the program with SIGPIPE.
  struct sigaction ignore {}, previous {};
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
    return code == 127 ? "PRINTER COMMAND NOT FOUND" : "PRINTER REFUSED THE JOB (" + std::to_string(code) + ")";
  }
  if (written < job.size()) return "PRINTER TOOK ONLY PART OF THE JOB";
  return std::nullopt;
}

}  // namespace

Printer Printer::fromEnvironment() {
  const char* setting = std::getenv("KORV_PRINTER");
  return Printer(setting != nullptr && *setting != '\0' ? setting : "lp");
}

std::optional<std::string> Printer::deliver(std::string_view job) const {
  if (target_.rfind(">>", 0) == 0) return appendToFile(target_.substr(2), job);
  return pipeToCommand(target_, job);
}

}  // namespace korv
