// A real program in a pseudo-terminal, its output read back through a terminal emulator
// (libvterm), for end-to-end tests: send raw key bytes, wait for screen contents with a
// deadline, read characters and PC colours of cells, and look for texts that were shown
// at any time (notices that are gone again by the time a test looks).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace korv::testing {

struct CellLook {
  std::string text;    // UTF-8 of the cell's character
  int foreground = 7;  // PC colour numbers (blue = 1, red = 4)
  int background = 0;
  bool blink = false;
};

class PtyTerminal {
 public:
  PtyTerminal(int rows = 25, int cols = 80);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Starts the program in `directory` with TERM=xterm-256color, a UTF-8 locale and the
  // extra environment given ("NAME=value").
  void start(const std::filesystem::path& program, const std::filesystem::path& directory,
             const std::vector<std::string>& environment = {});
  // The same, with arguments on the program's command line.
  void startWithArguments(const std::filesystem::path& program, const std::filesystem::path& directory,
                          const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});

  void send(std::string_view bytes);
  // Keys, then the screen once the program has answered and finished drawing.
  void press(std::string_view bytes);
  // Changes the terminal's size; the program gets SIGWINCH.
  void resize(int rows, int cols);
  // The program starts under a file-size limit (ulimit -f), in bytes.
  void limitFileSize(long bytes) { fileSizeLimit_ = bytes; }
  // Answer the kitty keyboard query as a terminal that speaks the protocol would.
  void answerKittyQuery() { answerKitty_ = true; }
  // Rows are no longer kept as they change (everShowed sees only the present screen): a
  // benchmark's reading side then costs what a terminal's does, not a row copy per cell.
  void forgetPastRows() { keepPastRows_ = false; }
  // Reads the program's output until the condition holds or the time is up.
  // Waits are generous (a machine busy with other work is slow, not wrong): they end as soon
  // as what is waited for happens.
  static constexpr int kPatienceMs = 30000;
  bool waitFor(const std::function<bool()>& condition, int timeoutMs = kPatienceMs);
  bool waitForText(std::string_view text, int timeoutMs = kPatienceMs);
  // The text no longer on the screen (a window closed), waited for as long.
  bool waitForGone(std::string_view text, int timeoutMs = kPatienceMs);
  // Reads output until the program has written nothing for `quietMs`: the screen is whole
  // again, not caught halfway through an update.
  void settle(int quietMs = 150, int timeoutMs = kPatienceMs);
  // Waits for the program to end; its exit status, or nullopt when it did not end in time.
  std::optional<int> waitForExit(int timeoutMs = kPatienceMs);

  std::string row(int row) const;  // 1-based
  std::string text(int row, int col, int length) const;
  CellLook cell(int row, int col) const;
  bool shows(std::string_view text) const;
  bool cursorShown() const { return cursorShown_; }
  int bells() const { return bells_; }  // times the terminal's bell rang
  // Some row showed this text at some moment since the start.
  bool everShowed(std::string_view text) const;
  // Every raw byte the program wrote.
  const std::string& output() const { return output_; }
  pid_t pid() const { return child_; }

 private:
  static int onDamage(int startRow, int endRow, void* self);
  bool pump(int timeoutMs);

  int rows_;
  int cols_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_ = -1;
  pid_t child_ = -1;
  std::optional<int> exitStatus_;
  std::string output_;
  std::set<std::string> seen_;
  bool answerKitty_ = false;
  bool keepPastRows_ = true;
  bool cursorShown_ = true;
  int bells_ = 0;
  long fileSizeLimit_ = -1;
};

}  // namespace korv::testing
