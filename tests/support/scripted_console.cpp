#include "tests/support/scripted_console.h"

#include "common/values/utf8.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace korv::testing {

ScriptedConsole& ScriptedConsole::press(KeyCode key, int pause) {
  script_.push_back({key, pause, nullptr});
  return *this;
}

ScriptedConsole& ScriptedConsole::type(std::string_view text, int pause) {
  for (size_t at = 0; at < text.size();) {
    press(static_cast<KeyCode>(utf8::decode(text, at)), pause);
    pause = 0;
  }
  return *this;
}

ScriptedConsole& ScriptedConsole::pressWhileWorking(KeyCode key, int looks) {
  script_.push_back({key, 0, nullptr, looks});
  return *this;
}

ScriptedConsole& ScriptedConsole::then(std::function<void()> check) {
  script_.push_back({key::None, 0, std::move(check)});
  return *this;
}

void ScriptedConsole::render(const Screen& screen) {
  ++renders_;
  for (int row = 1; row <= kScreenRows; ++row) {
    std::pair<int, std::string> seen{row, screen.rowText(row)};
    if (std::find(seen_.begin(), seen_.end(), seen) == seen_.end()) seen_.push_back(std::move(seen));
  }
}

bool ScriptedConsole::rendered(std::string_view text) const {
  return std::any_of(seen_.begin(), seen_.end(), [&](const auto& seen) { return seen.second.find(text) != std::string::npos; });
}

bool ScriptedConsole::renderedAt(int row, std::string_view text) const {
  return std::any_of(seen_.begin(), seen_.end(),
                     [&](const auto& seen) { return seen.first == row && seen.second.find(text) != std::string::npos; });
}

std::optional<KeyCode> ScriptedConsole::readKey(int timeoutHundredths) {
  // Checks run when the key after them is delivered (or when nothing follows them): by
  // then the program has finished what it did before waiting for that key.
  auto keyAfterChecks = std::find_if(script_.begin(), script_.end(), [](const Step& s) { return !s.check; });
  if (keyAfterChecks == script_.end() || keyAfterChecks->pause <= timeoutHundredths) {
    while (!script_.empty() && script_.front().check) {
      auto check = std::move(script_.front().check);
      script_.pop_front();
      check();
    }
  }
  if (script_.empty() && timeoutHundredths == 0) return std::nullopt;  // a look: nothing is waiting
  // A short wait (a message shown for a moment) passes with nothing; a program that goes on
  // waiting wants a key the script does not hold.
  if (script_.empty() && ++idleWaits_ <= kIdleWaits) {
    clock_.advance(timeoutHundredths);
    return std::nullopt;
  }
  if (script_.empty()) {
    // The program wants more than the script holds: cancel its way out, and give up
    // rather than spin if that does not end it.
    exhausted_ = true;
    if (++overrun_ > 200) {
      std::fprintf(stderr, "scripted console: the program keeps asking for keys\n");
      std::abort();
    }
    return key::CtrlEsc;
  }
  idleWaits_ = 0;
  Step& next = *std::find_if(script_.begin(), script_.end(), [](const Step& s) { return !s.check; });
  if (next.looks > 0 && timeoutHundredths == 0) {
    --next.looks;
    return std::nullopt;
  }
  if (next.pause > timeoutHundredths) {
    clock_.advance(timeoutHundredths);
    next.pause -= timeoutHundredths;
    return std::nullopt;
  }
  clock_.advance(next.pause);
  const KeyCode k = next.key;
  script_.pop_front();  // checks before a key have run by now, so the key is in front
  return k;
}

}  // namespace korv::testing
