// What the runtime needs of the device the user sits at: show the screen, read keys.
// The terminal implements it for the programs; tests use a scripted one.
#pragma once

#include <optional>

#include "common/screen/keys.h"
#include "common/screen/screen.h"

namespace korv {

class Console {
 public:
  virtual ~Console() = default;

  // Make the screen visible as it is now.
  virtual void render(const Screen& screen) = 0;
  // Make it visible unless it was shown a moment ago: a long job looks at the keyboard
  // often, and showing its progress each time would cost more than the job.
  virtual void renderSoon(const Screen& screen) { render(screen); }
  // The next key, waiting at most `timeoutHundredths`; nullopt when none came in time.
  virtual std::optional<KeyCode> readKey(int timeoutHundredths) = 0;
  // Hand the device to another program and take it back (RUN).
  virtual void suspend() = 0;
  virtual void resume() = 0;
  // Give the device back for good (the program ends or chains to another).
  virtual void shutdown() = 0;
};

}  // namespace korv
