#include "common/terminal/terminal_console.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <fcntl.h>
#include <langinfo.h>
#include <ncursesw/curses.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "common/terminal/terminal_capabilities.h"
#include "common/values/cp437.h"

namespace korv {
namespace {

// What a signal handler writes on the way out. It changes while the program runs (the kitty
// mode is pushed once the terminal has answered), so it is kept twice: the one not in use is
// written, then made the one in use, and a handler never sees a half-written text.
struct ResetText {
  char bytes[256] = {};
  size_t length = 0;
};

// Everything the signal handlers touch: fixed storage filled before they are installed.
struct RestoreState {
  termios saved{};
  bool haveSaved = false;
  ResetText reset[2];
  volatile sig_atomic_t resetInUse = 0;
  int winchPipe[2] = {-1, -1};
};
RestoreState gRestore;

void setResetText(const std::string& text) {
  const int next = 1 - gRestore.resetInUse;
  ResetText& r = gRestore.reset[next];
  r.length = std::min(text.size(), sizeof r.bytes);
  std::memcpy(r.bytes, text.data(), r.length);
  gRestore.resetInUse = next;
}

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr char kPushModifyOtherKeys[] = "\x1b[>4;2m";
constexpr char kPopModifyOtherKeys[] = "\x1b[>4m";
constexpr char kPushKitty[] = "\x1b[>1u";
constexpr char kPopKitty[] = "\x1b[<u";
constexpr int kEscapeDelayMs = 25;

void writeAll(const char* data, size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, data, length);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
}

void writeText(const std::string& text) { writeAll(text.data(), text.size()); }

void restoreFromSignal(int signal) {
  const ResetText& reset = gRestore.reset[gRestore.resetInUse];
  writeAll(reset.bytes, reset.length);
  if (gRestore.haveSaved) tcsetattr(STDIN_FILENO, TCSAFLUSH, &gRestore.saved);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

void noteResize(int) {
  const int saved = errno;
  if (gRestore.winchPipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(gRestore.winchPipe[1], &byte, 1);
  }
  errno = saved;
}

void installHandlers() {
  struct sigaction action {};
  action.sa_handler = restoreFromSignal;
  sigemptyset(&action.sa_mask);
  for (int s : kFatalSignals) sigaction(s, &action, nullptr);
  struct sigaction resize {};
  resize.sa_handler = noteResize;
  sigemptyset(&resize.sa_mask);
  resize.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &resize, nullptr);
}

void removeHandlers() {
  for (int s : kFatalSignals) ::signal(s, SIG_DFL);
  ::signal(SIGWINCH, SIG_DFL);
}

// PC colour numbers have blue = 1 and red = 4; ANSI ones the other way round.
int ansiColour(int pc) { return (pc & 0x8) | ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

int64_t nowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

TerminalConsole::~TerminalConsole() { shutdown(); }

namespace {

// An environment variable set for as long as this lives, then as it was.
class EnvironmentSetting {
 public:
  EnvironmentSetting(const char* name, const char* value) : name_(name), had_(std::getenv(name) != nullptr) {
    if (had_) before_ = std::getenv(name);
    ::setenv(name, value, 1);
  }
  ~EnvironmentSetting() { had_ ? ::setenv(name_, before_.c_str(), 1) : ::unsetenv(name_); }
  EnvironmentSetting(const EnvironmentSetting&) = delete;
  EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

 private:
  const char* name_;
  bool had_;
  std::string before_;
};

// ncurses sizes its output buffer by the screen it starts on, (lines + 2) x (columns + 6)
// bytes, and writes whenever it fills: a full frame of colours and box drawing (about 6 KB)
// would go out in three writes. It is started on a screen big enough for a frame to go out
// in one, and then given the terminal's own size before anything is drawn.
SCREEN* newtermWithRoomForAFrame() {
  winsize size{};
  const bool sized = ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0;
  if (!sized || std::getenv("LINES") != nullptr || std::getenv("COLUMNS") != nullptr) return newterm(nullptr, stdout, stdin);
  SCREEN* term = nullptr;
  {
    const EnvironmentSetting lines("LINES", "120");
    const EnvironmentSetting columns("COLUMNS", "200");
    term = newterm(nullptr, stdout, stdin);
  }
  if (term != nullptr) resizeterm(size.ws_row, size.ws_col);
  return term;
}

}  // namespace

Problem TerminalConsole::available() {
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) return {};
  return Problem("needs a terminal on standard input and output");
}

Problem TerminalConsole::start() {
  if (Problem none = available()) return none;
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");

  gRestore.haveSaved = tcgetattr(STDIN_FILENO, &gRestore.saved) == 0;
  const std::string type = getenv("TERM") ? getenv("TERM") : "";
  SCREEN* term = newtermWithRoomForAFrame();
  term_ = term;
  cursorShown_ = -1;
  if (term == nullptr) return Problem("cannot use the terminal type TERM=" + type);
  // A terminal that cannot place the cursor would show nothing while keys still act on the
  // log: it is refused before anything is drawn or read.
  if (!terminalAddressesCursor()) {
    endwin();
    delscreen(term);
    return Problem("the terminal type TERM=" + type + " cannot place the cursor; use a full-screen terminal (xterm, for one)");
  }
  raw();
  noecho();
  nonl();
  keypad(stdscr, FALSE);
  // Keys are read by our own decoder: ncurses need not look for them while it draws, which
  // would break a frame into many small writes and leave it half drawn while a key waits.
  typeahead(-1);
  if (has_colors()) start_color();
  leaveok(stdscr, FALSE);
  // ncurses sends its buffer at every cursor move until its screen has once been left and
  // entered again (it takes the moves for an application's own until then). Left and entered
  // now, before anything is drawn, a frame goes out in one write of the buffer.
  endwin();
  refresh();

  if (gRestore.winchPipe[0] < 0 && pipe(gRestore.winchPipe) == 0) {
    fcntl(gRestore.winchPipe[0], F_SETFL, O_NONBLOCK);
    fcntl(gRestore.winchPipe[1], F_SETFL, O_NONBLOCK);
  }
  active_ = true;
  enterKeyModes();
  installHandlers();
  clearok(curscr, TRUE);
  fullRedraw_ = true;
  return {};
}

// The kitty protocol is asked for with the device attributes every terminal answers: a kitty
// reply before the attributes means the protocol is there. Nothing waits for the answer: it
// is read with the first keys (a slow link costs no time at start) and the mode pushed then.
void TerminalConsole::enterKeyModes() {
  refresh();  // ncurses has entered the alternate screen before the modes are pushed
  std::string modes = kPushModifyOtherKeys;
  if (!decoder_.sawDeviceAttributes()) {
    modes += "\x1b[?u\x1b[c";
    kittyAnswerDue_ = true;
  } else if (kitty_) {
    modes += kPushKitty;
  }
  writeText(modes);
  setResetText(resetText());
}

// Once the terminal has answered the query, the kitty mode is pushed if it has one.
void TerminalConsole::takeKittyAnswer() {
  if (!kittyAnswerDue_ || !decoder_.sawDeviceAttributes()) return;
  kittyAnswerDue_ = false;
  kitty_ = decoder_.sawKittyReply();
  if (!kitty_) return;
  writeText(kPushKitty);
  setResetText(resetText());
}

// Before the key modes are left, a late answer is awaited a moment, so that it is not typed
// into whatever runs next.
void TerminalConsole::awaitKittyAnswer() {
  const int64_t deadline = nowMs() + 300;
  while (kittyAnswerDue_ && !decoder_.sawDeviceAttributes() && nowMs() < deadline) {
    if (!fillDecoder(static_cast<int>(deadline - nowMs()))) continue;
    while (auto k = decoder_.next(false)) queued_.push_back(*k);  // keys typed meanwhile are kept
  }
  takeKittyAnswer();
  kittyAnswerDue_ = false;
}

// What undoes the key modes and the screen: kitty mode popped, then modifyOtherKeys, colours
// and cursor back, alternate screen left.
std::string TerminalConsole::resetText() const {
  std::string reset = kitty_ ? kPopKitty : "";
  reset += kPopModifyOtherKeys;
  reset += "\x1b[0m\x1b[?25h";
  if (const char* rmcup = tigetstr(const_cast<char*>("rmcup")); rmcup != nullptr && rmcup != reinterpret_cast<char*>(-1)) {
    reset += rmcup;
  }
  return reset;
}

void TerminalConsole::leaveKeyModes() {
  awaitKittyAnswer();
  std::string modes = kitty_ ? kPopKitty : "";
  modes += kPopModifyOtherKeys;
  writeText(modes);
}

void TerminalConsole::shutdown() {
  if (!active_) return;
  active_ = false;
  leaveKeyModes();
  queueCursorVisibility(true);  // sent by endwin
  endwin();
  if (gRestore.haveSaved) tcsetattr(STDIN_FILENO, TCSAFLUSH, &gRestore.saved);
  removeHandlers();
}

void TerminalConsole::suspend() {
  if (!active_) return;
  leaveKeyModes();
  queueCursorVisibility(true);  // sent by endwin
  endwin();
  if (gRestore.haveSaved) tcsetattr(STDIN_FILENO, TCSAFLUSH, &gRestore.saved);
}

void TerminalConsole::resume() {
  if (!active_) return;
  reset_prog_mode();
  // Whatever the other program left on the terminal, and whatever ncurses remembers of it,
  // every cell is drawn again from the screen model.
  erase();
  enterKeyModes();
  cursorShown_ = -1;  // whatever the other program left: the next frame says it again
  clearok(curscr, TRUE);
  fullRedraw_ = true;
  if (last_) render(*last_);
}

bool TerminalConsole::tooSmall() const { return LINES < kScreenRows || COLS < kScreenCols; }

void TerminalConsole::drawTooSmall() {
  erase();
  attrset(A_NORMAL);
  const std::string lines[] = {"This program needs a terminal of at least 80 x 25.",
                               "Now it is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".", "Please make the window larger."};
  for (int i = 0; i < 3; ++i) {
    const int col = std::max(0, (COLS - static_cast<int>(lines[i].size())) / 2);
    mvaddnstr(std::max(0, LINES / 2 - 1 + i), col, lines[i].c_str(), COLS);
  }
  queueCursorVisibility(false);
  refresh();
  fullRedraw_ = true;
}

short TerminalConsole::pairFor(int foreground, int background) {
  const int wanted = foreground * 16 + background;
  for (const auto& [key, pair] : pairs_) {
    if (key == wanted) return pair;
  }
  if (static_cast<int>(pairs_.size()) + 1 >= COLOR_PAIRS) return 0;
  const auto pair = static_cast<short>(pairs_.size() + 1);
  init_pair(pair, static_cast<short>(foreground), static_cast<short>(background));
  pairs_.emplace_back(wanted, pair);
  return pair;
}

void TerminalConsole::renderSoon(const Screen& screen) {
  constexpr int64_t kMomentMs = 40;
  if (active_ && !fullRedraw_ && screen.changes() == renderedChanges_ && last_) return;  // nothing new
  if (nowMs() - renderedAtMs_ < kMomentMs) return;
  render(screen);
}

void TerminalConsole::render(const Screen& screen) {
  if (!active_) return;
  if (!fullRedraw_ && last_ && screen.changes() == renderedChanges_ && !tooSmall()) return;  // shown as it is
  renderedChanges_ = screen.changes();
  renderedAtMs_ = nowMs();
  last_ = screen;
  if (tooSmall()) {
    drawTooSmall();
    return;
  }
  if (fullRedraw_ || shown_.size() != static_cast<size_t>(kScreenRows * kScreenCols)) {
    shown_.assign(static_cast<size_t>(kScreenRows * kScreenCols), Cell{U'\0', 0});
    fullRedraw_ = false;
  }
  const bool sixteen = has_colors() && COLORS >= 16;
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenCols; ++c) {
      const Cell& cell = screen.at(r, c);
      Cell& before = shown_[static_cast<size_t>((r - 1) * kScreenCols + (c - 1))];
      if (cell == before) continue;
      before = cell;
      attr_t attrs = blinks(cell.attr) ? A_BLINK : A_NORMAL;
      short pair = 0;
      if (has_colors()) {
        int fg = ansiColour(foregroundOf(cell.attr));
        if (!sixteen && fg >= 8) {
          fg -= 8;
          attrs |= A_BOLD;
        }
        pair = pairFor(fg, ansiColour(backgroundOf(cell.attr)));
      }
      const char32_t glyph = cell.ch == U'\0' ? U' ' : cell.ch;
      wchar_t text[2] = {static_cast<wchar_t>(glyph), L'\0'};
      cchar_t out;
      setcchar(&out, text, attrs, pair, nullptr);
      mvadd_wch(r - 1, c - 1, &out);
    }
  }
  if (screen.beeps() != beepsShown_) {
    beepsShown_ = screen.beeps();
    // Like the cursor's code, the bell goes out with the frame (ncurses' beep sends at once).
    if (!queueTerminalCode(term_, "bel")) beep();
  }
  queueCursorVisibility(screen.cursorVisible());
  move(screen.cursorRow() - 1, screen.cursorCol() - 1);
  refresh();
}

// ncurses' curs_set sends its buffer at once, so a frame that shows or hides the cursor would
// go out in two writes. The terminal's own code is put in ncurses' buffer instead and goes
// out with the rest of the frame. ncurses is never told (its curs_set is not used at all), so
// it never shows or hides the cursor behind this program's back when it leaves or resumes.
void TerminalConsole::queueCursorVisibility(bool visible) {
  const int wanted = visible ? 1 : 0;
  if (cursorShown_ == wanted || term_ == nullptr) return;
  cursorShown_ = wanted;
  queueTerminalCode(term_, visible ? "cnorm" : "civis");
}

void TerminalConsole::handleResize() {
  char drain[64];
  while (::read(gRestore.winchPipe[0], drain, sizeof drain) > 0) {
  }
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  clearok(curscr, TRUE);
  fullRedraw_ = true;
  if (last_) render(*last_);
}

// Waits up to timeoutMs for input and hands it to the decoder; false when none came.
bool TerminalConsole::fillDecoder(int timeoutMs) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {gRestore.winchPipe[0], POLLIN, 0}};
  const int ready = ::poll(fds, gRestore.winchPipe[0] >= 0 ? 2 : 1, std::max(timeoutMs, 0));
  if (ready <= 0) return false;
  if (fds[1].revents & POLLIN) handleResize();
  if (fds[0].revents & (POLLHUP | POLLERR)) ::raise(SIGHUP);
  if (!(fds[0].revents & POLLIN)) return false;
  char buffer[512];
  const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
  if (n == 0) ::raise(SIGHUP);  // the terminal is gone
  if (n <= 0) return false;
  decoder_.feed({buffer, static_cast<size_t>(n)});
  return true;
}

std::optional<KeyCode> TerminalConsole::readKey(int timeoutHundredths) {
  const int64_t deadline = nowMs() + static_cast<int64_t>(timeoutHundredths) * 10;
  bool polled = false;  // a look (no timeout) still reads what the terminal has sent
  for (;;) {
    std::optional<KeyCode> k;
    if (!queued_.empty()) {
      k = queued_.front();
      queued_.pop_front();
    } else {
      k = decoder_.next(false);
    }
    takeKittyAnswer();
    if (k && !tooSmall()) return k;
    if (k) continue;  // keys typed at a screen too small to see are dropped

    const int64_t left = deadline - nowMs();
    if (decoder_.holdsBytes()) {
      // Part of a sequence (or a lone Esc): wait a moment for the rest, then take what came.
      if (!fillDecoder(kEscapeDelayMs)) {
        if (auto late = decoder_.next(true); late && !tooSmall()) return late;
        if (left <= 0) return std::nullopt;
      }
      continue;
    }
    if (left <= 0 && polled) return std::nullopt;
    polled = true;
    fillDecoder(static_cast<int>(std::max<int64_t>(left, 0)));
  }
}

}  // namespace korv
