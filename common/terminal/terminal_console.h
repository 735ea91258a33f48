// The console on a real terminal: ncursesw draws the screen model (a character a cell,
// PC colours, blink, cursor); keys are read as raw bytes and decoded by KeyDecoder.
//
// Set-up: alternate screen, raw mode, then the key modes that let terminals report
// Ctrl+Enter and Ctrl+Esc: xterm's modifyOtherKeys 2 (CSI > 4;2 m) always, and the kitty
// keyboard protocol (CSI > 1 u) when the terminal answers its query (CSI ? u); that answer
// is read with the keys, never waited for at start. Every way out (shutdown, suspend, a
// fatal or terminating signal) pops those modes and restores the terminal; the signal path
// does only async-signal-safe work.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/screen/screen.h"
#include "common/terminal/key_decoder.h"
#include "common/ui/console.h"
#include "common/values/problem.h"

struct screen;  // ncurses' SCREEN

namespace korv {

class TerminalConsole final : public Console {
 public:
  TerminalConsole() = default;
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Whether standard input and output are a terminal, asked before anything is taken or made:
  // the reason when they are not. The terminal is left as it is.
  static Problem available();
  // Takes over the terminal on standard input and output; the reason when there is none.
  Problem start();

  void render(const Screen& screen) override;
  void renderSoon(const Screen& screen) override;
  std::optional<KeyCode> readKey(int timeoutHundredths) override;
  void suspend() override;
  void resume() override;
  void shutdown() override;

 private:
  void enterKeyModes();
  void leaveKeyModes();
  void takeKittyAnswer();
  void awaitKittyAnswer();
  std::string resetText() const;
  bool fillDecoder(int timeoutMs);
  void handleResize();
  bool tooSmall() const;
  void drawTooSmall();
  short pairFor(int foreground, int background);
  void queueCursorVisibility(bool visible);

  bool active_ = false;
  bool kitty_ = false;
  bool kittyAnswerDue_ = false;  // the kitty query is sent, its answer not yet read
  bool fullRedraw_ = true;
  int beepsShown_ = 0;
  ::screen* term_ = nullptr;  // ncurses' screen, whose output buffer a frame goes out from
  int cursorShown_ = -1;           // 1 shown, 0 hidden, -1 not yet set by us
  std::vector<Cell> shown_;
  std::optional<Screen> last_;
  uint64_t renderedChanges_ = 0;  // the screen's change count when it was last shown
  int64_t renderedAtMs_ = 0;
  std::deque<KeyCode> queued_;
  KeyDecoder decoder_;
  std::vector<std::pair<int, short>> pairs_;
};

}  // namespace korv
