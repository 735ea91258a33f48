/*
 * Runs a program on a pseudo-terminal and feeds what it writes to a libvterm screen, so that a
 * test can type keys and read back text, colours and cursor as a user would see them. Output is
 * taken in only by pump(), which the waits, settle() and press() call; the screen queries see just
 * what has been pumped so far. A start call has to come before any keys or waits, since it creates
 * the child and the descriptor they use.
 */
#include "tests/e2e/pty_terminal.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "common/values/utf8.h"

namespace korv::testing {
namespace {

// ANSI colour numbers back to PC ones: swap the red and blue bits.
int pcColour(int ansi) { return (ansi & 0x8) | ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2); }

// Shared by send() and libvterm's own replies. It loops because a write may take only part of the
// bytes; a failed write drops the rest without a word.
void writeBack(const char* bytes, size_t length, void* user) {
  const int fd = *static_cast<int*>(user);
  while (length > 0) {
    const ssize_t n = ::write(fd, bytes, length);
    if (n <= 0) return;
    bytes += n;
    length -= static_cast<size_t>(n);
  }
}

// The steady clock keeps deadlines right when the wall clock is changed.
int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

PtyTerminal::PtyTerminal(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_enable_altscreen(screen_, 1);
  // Static because libvterm keeps the pointer, not a copy. With no move callback, scrolled rows
  // are reported as damage too, so they reach onDamage().
  static const VTermScreenCallbacks callbacks = {[](VTermRect rect, void* self) { return onDamage(rect.start_row, rect.end_row, self); },
                                                 nullptr,
                                                 nullptr,
                                                 [](VTermProp property, VTermValue* value, void* self) {
                                                   if (property == VTERM_PROP_CURSORVISIBLE)
                                                     static_cast<PtyTerminal*>(self)->cursorShown_ = value->boolean != 0;
                                                   return 1;
                                                 },
                                                 [](void* self) {
                                                   ++static_cast<PtyTerminal*>(self)->bells_;
                                                   return 1;
                                                 },
                                                 nullptr,
                                                 nullptr,
                                                 nullptr};
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Damage is reported cell by cell, not merged, so a message overwritten within the same read is
  // still recorded.
  vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_CELL);
  vterm_screen_reset(screen_, 1);
  // The address is handed over, not the value: the descriptor is only filled in later, by forkpty.
  vterm_output_set_callback(vt_, writeBack, &master_);
}

PtyTerminal::~PtyTerminal() {
  // Once an exit status is stored the child has been reaped and its pid may belong to another
  // process, so it must not be signalled.
  if (child_ > 0 && !exitStatus_) {
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  if (master_ >= 0) ::close(master_);
  vterm_free(vt_);
}

// libvterm counts rows from 0 with the end excluded, row() counts from 1: damage 0 to 1 records
// row(1).
int PtyTerminal::onDamage(int startRow, int endRow, void* user) {
  auto* self = static_cast<PtyTerminal*>(user);
  if (!self->keepPastRows_) return 1;
  for (int r = startRow; r < endRow; ++r) self->seen_.insert(self->row(r + 1));
  return 1;
}

void PtyTerminal::start(const std::filesystem::path& program, const std::filesystem::path& directory,
                        const std::vector<std::string>& environment) {
  startWithArguments(program, directory, {}, environment);
}

void PtyTerminal::startWithArguments(const std::filesystem::path& program, const std::filesystem::path& directory,
                                     const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(cols_);
  child_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (child_ < 0) throw std::runtime_error("forkpty failed");
  if (child_ == 0) {
    // The child leaves by _exit, so the test process's exit handlers and buffered output are not
    // run a second time.
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::setenv("TERM", "xterm-256color", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::unsetenv("LC_ALL");
    // putenv keeps the pointer itself; the strings stay alive in the child until execv copies
    // them.
    for (const auto& setting : environment) ::putenv(const_cast<char*>(setting.c_str()));
    // A negative limit means none. It is set after the fork, so the test process keeps its own.
    if (fileSizeLimit_ >= 0) {
      const rlimit limit{static_cast<rlim_t>(fileSizeLimit_), static_cast<rlim_t>(fileSizeLimit_)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    const std::string name = program.filename().string();
    std::vector<char*> argv{const_cast<char*>(name.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
}

void PtyTerminal::send(std::string_view bytes) { writeBack(bytes.data(), bytes.size(), &master_); }

// The emulator's grid and the kernel's window size have to agree; changing the latter sends
// SIGWINCH to the program.
void PtyTerminal::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ::ioctl(master_, TIOCSWINSZ, &size);
}

// Does at most one read. False means silence for the whole timeout, end of output or an error
// alike.
bool PtyTerminal::pump(int timeoutMs) {
  pollfd fd{master_, POLLIN, 0};
  if (::poll(&fd, 1, timeoutMs) <= 0) return false;
  char buffer[4096];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  output_.append(buffer, static_cast<size_t>(n));
  // libvterm answers the device-attributes query itself; a kitty reply has to come first.
  if (answerKitty_ && std::string_view(buffer, static_cast<size_t>(n)).find("\x1b[?u") != std::string_view::npos) {
    send("\x1b[?0u");
  }
  vterm_input_write(vt_, buffer, static_cast<size_t>(n));
  return true;
}

// The condition is tested before any reading and again after each pump. With 120 ms and a silent
// program the waits are about 50, 50 and 20. It can turn true while a screen is half drawn, which
// is why callers often settle() next.
bool PtyTerminal::waitFor(const std::function<bool()>& condition, int timeoutMs) {
  const int64_t deadline = nowMs() + timeoutMs;
  while (!condition()) {
    const int64_t left = deadline - nowMs();
    if (left <= 0) return false;
    pump(static_cast<int>(std::min<int64_t>(left, 50)));
  }
  return true;
}

bool PtyTerminal::waitForText(std::string_view text, int timeoutMs) {
  return waitFor([&] { return shows(text); }, timeoutMs);
}

bool PtyTerminal::waitForGone(std::string_view text, int timeoutMs) {
  return waitFor([&] { return !shows(text); }, timeoutMs);
}

// Ends at the first gap of quietMs; timeoutMs bounds a program that never stops drawing.
void PtyTerminal::settle(int quietMs, int timeoutMs) {
  const int64_t deadline = nowMs() + timeoutMs;
  while (nowMs() < deadline && pump(quietMs)) {
  }
}

// A key that draws nothing costs the full ten seconds and is not an error; send() returns at once.
void PtyTerminal::press(std::string_view bytes) {
  constexpr int kFirstAnswerMs = 10000;
  const size_t before = output_.size();
  send(bytes);
  // The start of the answer first (a busy machine may be slow to begin), then quiet.
  const int64_t answerBy = nowMs() + kFirstAnswerMs;
  while (output_.size() == before && nowMs() < answerBy) pump(50);
  settle();
}

// Output is read while waiting, as a program blocked on a full terminal buffer could never exit.
// What is left is drained after the exit, so output() is complete. Death by a signal gives 128
// plus its number, 143 for SIGTERM; a timeout gives no value, and a later call may try again.
std::optional<int> PtyTerminal::waitForExit(int timeoutMs) {
  const int64_t deadline = nowMs() + timeoutMs;
  while (!exitStatus_ && nowMs() < deadline) {
    pump(20);
    int status = 0;
    if (::waitpid(child_, &status, WNOHANG) == child_) {
      while (pump(20)) {
      }
      exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
  }
  return exitStatus_;
}

// Columns count from 1 and stop at the right edge: on 80 columns, column 78 with length 5 yields
// three cells. The result is UTF-8, so a byte offset in it need not be a column.
std::string PtyTerminal::text(int row, int col, int length) const {
  std::string out;
  for (int c = col; c < col + length && c <= cols_; ++c) out += cell(row, c).text;
  return out;
}

std::string PtyTerminal::row(int row) const { return text(row, 1, cols_); }

CellLook PtyTerminal::cell(int row, int col) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
  CellLook look;
  // A never-written cell reads as a space, which keeps the columns of a row in line.
  if (cell.chars[0] == 0) {
    look.text.assign(1, ' ');
  } else {
    // Combining marks share the cell of their base character.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) utf8::append(look.text, cell.chars[i]);
  }
  // Default and RGB colours leave the look's initial values. Indexed ones are converted: ANSI
  // blue, 4, becomes 1.
  if (VTERM_COLOR_IS_INDEXED(&cell.fg) && !VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) look.foreground = pcColour(cell.fg.indexed.idx);
  if (VTERM_COLOR_IS_INDEXED(&cell.bg) && !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) look.background = pcColour(cell.bg.indexed.idx);
  // Bold counts as the bright colour, 7 becoming 15; one already bright stays.
  if (cell.attrs.bold && look.foreground < 8) look.foreground += 8;
  look.blink = cell.attrs.blink != 0;
  return look;
}

// Searches row by row, so text wrapped over two rows is not found.
bool PtyTerminal::shows(std::string_view text) const {
  for (int r = 1; r <= rows_; ++r) {
    if (row(r).find(text) != std::string::npos) return true;
  }
  return false;
}

// Past rows exist only while keepPastRows_ is on; without it this is the same as shows().
bool PtyTerminal::everShowed(std::string_view text) const {
  for (const auto& row : seen_) {
    if (row.find(text) != std::string::npos) return true;
  }
  return shows(text);
}

}  // namespace korv::testing
