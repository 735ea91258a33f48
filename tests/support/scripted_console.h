// A console for driving procedures without a terminal: keys come from a script, each
// after a pause measured on a manual clock, so waiting is instant and exact. Checks can
// be placed in the script to look at the screen when the key after them is delivered.
// What was rendered is kept, so notices that flash by can be looked for afterwards.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ui/console.h"
#include "common/values/clock.h"

namespace korv::testing {

class ScriptedConsole final : public Console {
 public:
  explicit ScriptedConsole(ManualClock& clock) : clock_(clock) {}

  // A key after `pause` hundredths of waiting.
  ScriptedConsole& press(KeyCode key, int pause = 0);
  // A key pressed while the program works: it is there at the program's look at the
  // keyboard after `looks` looks that found nothing.
  ScriptedConsole& pressWhileWorking(KeyCode key, int looks);
  // Printable characters, one after another without pause.
  ScriptedConsole& type(std::string_view text, int pause = 0);
  // Runs when the key after it is delivered (or when the program asks for a key after the
  // script's last check): the program is then waiting for that key.
  ScriptedConsole& then(std::function<void()> check);

  void render(const Screen& screen) override;
  std::optional<KeyCode> readKey(int timeoutHundredths) override;
  void suspend() override { ++suspends_; }
  void resume() override { ++resumes_; }
  void shutdown() override { ++shutdowns_; }

  // The program asked for more keys than the script had (it then got Ctrl+Esc).
  bool exhausted() const { return exhausted_; }
  bool scriptDone() const { return script_.empty(); }
  int renders() const { return renders_; }
  int shutdowns() const { return shutdowns_; }
  int suspends() const { return suspends_; }
  int resumes() const { return resumes_; }
  // Some rendered screen showed this text on one row (or on the given row).
  bool rendered(std::string_view text) const;
  bool renderedAt(int row, std::string_view text) const;

 private:
  struct Step {
    KeyCode key = key::None;
    int pause = 0;
    std::function<void()> check;
    int looks = 0;  // looks at the keyboard that find nothing before the key is there
  };

  ManualClock& clock_;
  std::deque<Step> script_;
  std::vector<std::pair<int, std::string>> seen_;  // distinct rows of every rendered screen
  static constexpr int kIdleWaits = 10;            // timed waits an empty script lets pass before Ctrl+Esc
  int idleWaits_ = 0;
  bool exhausted_ = false;
  int overrun_ = 0;
  int renders_ = 0;
  int suspends_ = 0;
  int resumes_ = 0;
  int shutdowns_ = 0;
};

}  // namespace korv::testing
