/*
 * Stands between a program and its user: waits for keys, shows message windows and hands the
 * terminal to other programs. Keys reach it through waitForKey, and waiting_ holds the one key
 * that was peeked at until getKey takes it; the windows read through the same two calls, so a key
 * is neither lost nor seen twice between them. inHelp_ keeps F1 from opening help on top of help.
 * Before another program gets the terminal the console is suspended or shut down, and it is
 * resumed if control comes back.
 */
#include "common/ui/runtime.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "common/screen/window.h"
#include "common/ui/help_file.h"
#include "common/values/text.h"
#include "common/values/utf8.h"

namespace korv {
namespace {

// The longest single wait on the console: even a wait without limit comes round once a second to
// show the screen and look at the idle procedure.
constexpr int kIdleSliceHundredths = 100;

}  // namespace

// Console and clock are kept by reference and must outlive the runtime.
Runtime::Runtime(Console& console, Clock& clock) : console_(console), clock_(clock) {}

// The interval is kept in hundredths, the unit of the clock's ticks. The first run comes one
// interval from now, not at once; an empty procedure turns idling off.
void Runtime::setIdle(std::function<void()> procedure, int seconds) {
  idle_ = std::move(procedure);
  idleInterval_ = static_cast<int64_t>(seconds) * 100;
  lastIdle_ = clock_.ticks();
}

void Runtime::runIdleIfDue() {
  if (!idle_ || clock_.ticks() - lastIdle_ < idleInterval_) return;
  // Set before the call: an idle procedure that itself waits for a key comes back through here and
  // would otherwise start itself again. After a long pause it runs once, with no catching up.
  lastIdle_ = clock_.ticks();
  idle_();
}

void Runtime::display() { console_.render(screen_); }

// Waits for a key at most `limit` hundredths (-1: for ever), running the idle procedure.
// A look (no wait) takes what is waiting without blocking and shows the screen only now and then.
std::optional<KeyCode> Runtime::waitForKey(int64_t limit) {
  if (limit == 0) {
    runIdleIfDue();
    console_.renderSoon(screen_);
    return console_.readKey(0);
  }
  const int64_t start = clock_.ticks();
  for (;;) {
    runIdleIfDue();
    console_.render(screen_);
    int64_t slice = kIdleSliceHundredths;
    // Wakes when the idle procedure is next due. The lower bound of 1 keeps a moment that has just
    // passed from giving a zero or negative wait.
    if (idle_) slice = std::clamp<int64_t>(lastIdle_ + idleInterval_ - clock_.ticks(), 1, kIdleSliceHundredths);
    // Never waits past the caller's limit: with 50 asked and 30 gone, 20 are left.
    if (limit >= 0) slice = std::min(slice, std::max<int64_t>(start + limit - clock_.ticks(), 0));
    if (auto k = console_.readKey(static_cast<int>(slice))) return k;
    if (limit >= 0 && clock_.ticks() - start >= limit) return std::nullopt;
  }
}

KeyCode Runtime::getKey() {
  for (;;) {
    // A wait with -1 ends only with a key, so the result can be taken without a test.
    KeyCode k = waiting_ ? *waiting_ : *waitForKey(-1);
    // Emptied before flash or showHelp run, since both read through this slot and would meet the
    // same key again. A key pressed during the flash lands here and is taken in the next round.
    waiting_.reset();
    if (key::isUnkeepable(k)) {  // typed, but no cell can keep it: said, not dropped in silence
      screen_.beep();
      flash(utf8::describe(key::unkeptCharacter(k)) + " TAKES TWO COLUMNS: NOT KEPT");
      continue;
    }
    if (k == key::F1 && !inHelp_) {
      showHelp();
      continue;
    }
    return k;
  }
}

// Keys behind the stop stay unread for the next getKey. `last` ends as the stop or as the last key
// let go, and is not touched when no key was waiting.
bool Runtime::stopKeyWaiting(std::initializer_list<KeyCode> stops, KeyCode* last) {
  while (keyboard()) {
    const KeyCode k = getKey();
    if (last != nullptr) *last = k;
    if (std::find(stops.begin(), stops.end(), k) != stops.end()) return true;
  }
  return false;
}

// A key already waiting is the answer at once, whatever the time asked. The caller gets a copy, so
// only getKey empties the slot.
std::optional<KeyCode> Runtime::peekKey(int hundredths) {
  if (!waiting_) waiting_ = waitForKey(hundredths);
  return waiting_;
}

void Runtime::notify(std::string_view message) {
  // A message too long for one line is shown whole, on as many as it needs.
  constexpr int kWidest = kScreenCols - 2;
  const std::vector<std::string> lines = wrapWords(message, static_cast<size_t>(kWidest - 6));
  size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  const int width = std::clamp(static_cast<int>(longest) + 6, 30, kWidest);
  // Two frame rows, the prompt and a blank row above it: one line of text makes 5 rows, with the
  // text on row 2 and the prompt on row 4.
  const int rows = static_cast<int>(lines.size()) + 4;
  const bool cursor = screen_.cursorVisible();
  Window box(
      screen_,
      {.rows = rows, .cols = width, .inside = colours(15, 4), .frame = FrameStyle::Double, .frameAttr = colours(15, 4), .shadow = true});
  for (size_t i = 0; i < lines.size(); ++i) box.show(2 + static_cast<int>(i), 2, center(lines[i], width - 2));
  box.show(rows - 1, 2, center("Press any key", width - 2), colours(14, 4));
  screen_.showCursor(false);
  const bool wasInHelp = inHelp_;
  // Makes F1 count as any key. Otherwise F1 on "No help is available" would call showHelp, which
  // would open this same notice again. The old value is put back afterwards, not simply false.
  inHelp_ = true;
  getKey();
  inHelp_ = wasInHelp;
  screen_.showCursor(cursor);
}

void Runtime::flash(std::string_view message) {
  const int width = std::clamp(static_cast<int>(utf8::length(message)) + 6, 30, kScreenCols - 2);
  const bool cursor = screen_.cursorVisible();
  {
    Window box(
        screen_,
        {.rows = 3, .cols = width, .inside = colours(15, 2), .frame = FrameStyle::Double, .frameAttr = colours(15, 2), .shadow = true});
    box.show(2, 2, center(message, width - 2));
    screen_.showCursor(false);
    // Shown explicitly, because peekKey draws nothing when a key is already waiting, and a look
    // without waiting may skip the drawing.
    display();
    peekKey(flashMoment_).reset();  // a key stays waiting for the screen
  }
  screen_.showCursor(cursor);
}

// Uses the topic pushed last, the one of the innermost open screen. The file is read anew at each
// call, and `file` must stay alive while the window uses `text`.
void Runtime::showHelp() {
  if (helpTopics_.empty() || helpTopics_.back().empty()) return notify("No help is available");
  const std::optional<HelpFile> file = HelpFile::load(helpFile_);
  if (!file) return notify("Help file cannot be found");
  const std::vector<std::string>* text = file->topic(helpTopics_.back());
  if (text == nullptr) return notify("No help for this topic can be found");
  inHelp_ = true;
  showHelpWindow(*this, helpTopics_.back(), *text);
  inHelp_ = false;
}

void Runtime::stop(std::string_view message) {
  const std::string prompt = "Press Esc to quit program, Enter to continue";
  // The prompt has 44 characters, which with 6 more makes the minimum of 50; only a longer message
  // widens the window.
  const int width = std::clamp(static_cast<int>(std::max(utf8::length(message), utf8::length(prompt))) + 6, 50, kScreenCols - 2);
  const bool cursor = screen_.cursorVisible();
  const std::optional<Attr> hue = screen_.hue();
  screen_.resetHue();
  {
    // inHelp_ is left alone here, so F1 works in this window and shows this topic, not that of the
    // screen beneath.
    HelpTopic help(*this, "progstop");
    Window window(
        screen_,
        {.rows = 7, .cols = width, .inside = colours(15, 4), .frame = FrameStyle::Double, .frameAttr = colours(15, 4), .shadow = true});
    const std::string title = "Program Stop ";
    window.show(1, (width - static_cast<int>(utf8::length(title))) / 2 + 1, title, colours(14, 4));
    window.show(3, 2, center(message, width - 2));
    window.show(5, 2, center(prompt, width - 2));
    screen_.showCursor(false);
    for (;;) {
      const KeyCode k = getKey();
      // halt does not return, so the restoring below is for Enter only.
      if (k == key::Esc || k == key::CtrlEsc) halt(1);
      if (k == key::Enter || k == key::CtrlEnter) break;
      screen_.beep();
    }
  }
  screen_.showCursor(cursor);
  if (hue) screen_.setHue(*hue);
}

// Hooks run in the order they were added, while the console is still active. exit does not unwind
// the stack: what local objects would do in their destructors has to be done by a hook.
void Runtime::halt(int status) {
  for (auto& hook : haltHooks_) hook();
  console_.shutdown();
  std::exit(status);
}

// An unknown name and an unreadable link to the running program both give an empty path, which
// chain reports as not found.
std::filesystem::path programForRunName(std::string_view runName) {
  std::string program;
  if (runName == "korvan1") program = "korv";
  if (runName == "korvan2") program = "korvan";
  if (program.empty()) return {};
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return self.parent_path() / program;
}

void Runtime::chain(std::string_view runName) {
  const std::filesystem::path program = programForRunName(runName);
  // Tested while the console is still up, so a missing program costs only a message and the
  // terminal is not given back.
  if (program.empty() || ::access(program.c_str(), X_OK) != 0) {
    stop(std::string(runName) + ": PROGRAM NOT FOUND");
    return;
  }
  // The data files need no closing: every change is already on disk, and their handles
  // close themselves across the exec.
  console_.shutdown();
  // Last chance to run anything: a successful exec does not return. The same hooks get false below
  // to take back what they did here.
  for (auto& hook : chainHooks_) hook(true);
  // The next program works on this log: its directory is passed on explicitly, absolute (the
  // environment's KORV_DATA may name another log, or a directory relative to where we began).
  const std::string name = program.filename().string();
  std::error_code error;
  const std::string log = std::filesystem::current_path(error).string();
  // An array and not a literal, because execv wants pointers to non-const characters. `name` and
  // `log` are variables so that their text lives until the call.
  char dataOption[] = "-d";
  char* const argv[] = {const_cast<char*>(name.c_str()), dataOption, const_cast<char*>(log.c_str()), nullptr};
  ::execv(program.c_str(), argv);
  // Still here: the program could not be started after all.
  for (auto& hook : chainHooks_) hook(false);
  console_.resume();
  stop(std::string(runName) + ": PROGRAM CANNOT BE STARTED");
}

Result removeFile(const std::filesystem::path& file) {
  std::error_code error;
  if (std::filesystem::remove(file, error)) return {};
  // remove reports a missing file as false with no error set, so this case has to be told apart
  // before the error is looked at.
  if (!error) return ErrorCode::FileNotFound;
  return error == std::errc::permission_denied || error == std::errc::operation_not_permitted ? ErrorCode::AccessDenied
                                                                                              : ErrorCode::FileSystemError;
}

namespace {

// Passes what comes through `fd` on to the terminal's error output and keeps the last lines.
void passOnAndKeepTail(int fd, std::vector<std::string>& tail, size_t lines) {
  // The line not yet ended; it lives across reads because a chunk may stop in the middle of a
  // line.
  std::string current;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // Zero means that every holder of the write end has closed it, which can be later than the end
    // of the shell if a background process still has it.
    if (n <= 0) break;
    [[maybe_unused]] const ssize_t shown = ::write(STDERR_FILENO, chunk, static_cast<size_t>(n));
    for (ssize_t i = 0; i < n; ++i) {
      if (chunk[i] == '\n') {
        tail.push_back(std::move(current));
        current.clear();
        // Lines are added behind what the caller's vector already holds, and the oldest go first:
        // with a limit of 2, "a", "b", "c" leave "b" and "c".
        if (tail.size() > lines) tail.erase(tail.begin());
      } else if (chunk[i] != '\r') {
        current += chunk[i];
      }
    }
  }
  // Output that ends without a newline still counts as a line.
  if (!current.empty()) {
    tail.push_back(std::move(current));
    if (tail.size() > lines) tail.erase(tail.begin());
  }
}

}  // namespace

// Gives -1 when no child could be made or a signal ended the command, and 127 when the shell could
// not be started.
int Runtime::run(const std::string& command, std::vector<std::string>* errorTail, size_t tailLines) {
  console_.suspend();
  // Ctrl+C typed to the command reaches this program too: like system(), it is ignored
  // here while the command runs, and the command gets the default handling.
  struct sigaction ignore {
  }, oldInterrupt{}, oldQuit{};
  // An ignored signal stays ignored across fork and exec, which is why the child sets its own
  // handling back before starting the shell.
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGINT, &ignore, &oldInterrupt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);
  int errors[2] = {-1, -1};
  // If the pipe cannot be made the command runs all the same, writing straight to the terminal,
  // and no tail is kept. Close-on-exec keeps the pipe's own ends out of the shell; the copy made
  // by dup2 does not carry that flag.
  if (errorTail != nullptr && ::pipe2(errors, O_CLOEXEC) != 0) errors[0] = errors[1] = -1;
  int status = -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGQUIT, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);  // ignored here only
    if (errors[1] >= 0) ::dup2(errors[1], STDERR_FILENO);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // This process must drop its write end, or the reading below would never come to an end.
  if (errors[1] >= 0) ::close(errors[1]);
  // Read before waiting for the child: a command that filled the pipe would block, and waitpid
  // would then wait for it without end.
  if (child > 0 && errors[0] >= 0) passOnAndKeepTail(errors[0], *errorTail, tailLines);
  if (errors[0] >= 0) ::close(errors[0]);
  if (child > 0) {
    int waited = 0;
    while (::waitpid(child, &waited, 0) < 0 && errno == EINTR) {
    }
    status = WIFEXITED(waited) ? WEXITSTATUS(waited) : -1;
  }
  ::sigaction(SIGINT, &oldInterrupt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
  console_.resume();
  return status;
}

}  // namespace korv
