// The runtime of one program run: the screen, the console and clock behind it, key
// waiting with the idle procedure, help, STOP, and starting other programs. Each
// program builds one; tests build a fresh one on a scripted console and a manual clock.
#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/screen/keys.h"
#include "common/screen/screen.h"
#include "common/ui/console.h"
#include "common/values/clock.h"
#include "common/values/result.h"

namespace korv {

class Runtime {
 public:
  Runtime(Console& console, Clock& clock);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Screen& screen() { return screen_; }
  Console& console() { return console_; }
  const Clock& clock() const { return clock_; }
  DayNumber today() const { return clock_.today(); }  // TODAY()
  TimeValue time() const { return clock_.clock(); }   // CLOCK()

  // --- Keys. While a program waits, the idle procedure runs about every `seconds`.
  KeyCode getKey();  // the next key; F1 shows help first and is not returned
  // A key that comes within `hundredths`, left waiting for getKey(); nullopt if none came.
  std::optional<KeyCode> peekKey(int hundredths);
  bool keyboard() { return peekKey(0).has_value(); }  // KEYBOARD()
  // A long job's look at the keyboard: takes the keys waiting, each into `last` when given,
  // and is true at the first of `stops` (the job stops there); other keys are let go.
  bool stopKeyWaiting(std::initializer_list<KeyCode> stops, KeyCode* last = nullptr);
  void setIdle(std::function<void()> procedure, int seconds);
  void display();  // make the screen visible now (before long work)

  // --- Help (F1): topics from the help file; screens name theirs while they are open.
  void setHelpFile(std::filesystem::path file) { helpFile_ = std::move(file); }
  void pushHelpTopic(std::string topic) { helpTopics_.push_back(std::move(topic)); }
  void popHelpTopic() {
    if (!helpTopics_.empty()) helpTopics_.pop_back();
  }
  void showHelp();

  // A small window with a message, until a key is pressed.
  void notify(std::string_view message);
  // A small window with a message for a moment (a long job that finished); a key pressed
  // meanwhile ends the moment and goes to the screen.
  void flash(std::string_view message);
  // How long a flashed message stays (tests that run without waiting set 0).
  void setFlashMoment(int hundredths) { flashMoment_ = hundredths; }

  // --- Programs
  // STOP: "Program Stop " with the message; Esc ends the program, Enter returns.
  void stop(std::string_view message);
  // Ends the program: the halt hooks run (closing files), the terminal is restored.
  [[noreturn]] void halt(int status);
  void atHalt(std::function<void()> hook) { haltHooks_.push_back(std::move(hook)); }
  // Runs with true just before CHAIN starts the other program in this one's place, and with
  // false when it could not be started after all (the lock of the data directory goes along).
  void atChain(std::function<void(bool handingOver)> hook) { chainHooks_.push_back(std::move(hook)); }
  // CHAIN: ends this program and starts the one of the run name in its place ("korvan2"
  // starts korvan, "korvan1" korv, from the directory of the running program). Returns
  // only when that program cannot be started, after the stop message.
  void chain(std::string_view runName);
  // RUN: the command through /bin/sh with the terminal handed over; its exit status. With
  // `errorTail`, what the command writes to its error output still reaches the terminal, and
  // its last lines (up to `tailLines`) are kept there too.
  int run(const std::string& command, std::vector<std::string>* errorTail = nullptr, size_t tailLines = 6);

 private:
  std::optional<KeyCode> waitForKey(int64_t limitHundredths);
  void runIdleIfDue();

  Console& console_;
  const Clock& clock_;
  Screen screen_;
  std::optional<KeyCode> waiting_;
  std::function<void()> idle_;
  int64_t idleInterval_ = 0;
  int64_t lastIdle_ = 0;
  std::filesystem::path helpFile_;
  std::vector<std::string> helpTopics_;
  std::vector<std::function<void()>> haltHooks_;
  std::vector<std::function<void(bool)>> chainHooks_;
  bool inHelp_ = false;
  int flashMoment_ = 150;
};

// Names a screen's help topic for as long as the screen is open.
class HelpTopic {
 public:
  HelpTopic(Runtime& rt, std::string topic) : rt_(rt) { rt_.pushHelpTopic(std::move(topic)); }
  ~HelpTopic() { rt_.popHelpTopic(); }
  HelpTopic(const HelpTopic&) = delete;
  HelpTopic& operator=(const HelpTopic&) = delete;

 private:
  Runtime& rt_;
};

// The program file a run name starts, beside the running program; empty when unknown.
std::filesystem::path programForRunName(std::string_view runName);

// REMOVE: deletes a file; 2 when there is none, 5 when it may not be deleted.
Result removeFile(const std::filesystem::path& file);

}  // namespace korv
