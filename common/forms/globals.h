// The globals both programs share: the request code of lists and forms, the forms'
// message line, and the location being worked on.
#pragma once

#include <cstdint>
#include <utility>

#include "common/values/fixed_string.h"

namespace korv {

// GLO:ACTION: what a list or form is asked to do, and its answer. A form sets None when it
// has written its record; a list sets None when a record was picked in a look-up; a screen
// left without completing leaves the request as it was.
enum class Request : int16_t {
  None = 0,  // nothing pending, or the last request completed
  Add = 1,
  Change = 2,
  Delete = 3,
  LookUp = 4,
};

struct SharedGlobals {
  Request ACTION = Request::None;
  FixedString<30> MESSAGE;
  FixedString<30> LOCATION;
};

// SETMEMMSG: the message line from the request code; other codes leave it as it is.
void SETMEMMSG(SharedGlobals& GLO);

// Runs a nested screen with GLO:ACTION set to `request`, and puts the caller's request
// code back however the screen is left; true when the screen completed (it answered None).
template <typename Screen>
bool runWithRequest(SharedGlobals& GLO, Request request, Screen&& screen) {
  const Request saved = GLO.ACTION;
  struct Restore {
    SharedGlobals& GLO;
    Request saved;
    ~Restore() { GLO.ACTION = saved; }
  } restore{GLO, saved};
  GLO.ACTION = request;
  screen();
  return GLO.ACTION == Request::None;
}

// A look-up list opened for another screen: true when a record was picked (it is then in
// its file's buffer); the caller's request code is kept.
template <typename Screen>
bool lookUp(SharedGlobals& GLO, Screen&& screen) {
  return runWithRequest(GLO, Request::LookUp, std::forward<Screen>(screen));
}

// Keeps GLO:ACTION (and the message line) for as long as it lives.
class RequestScope {
 public:
  explicit RequestScope(SharedGlobals& GLO) : GLO_(GLO), action_(GLO.ACTION), message_(GLO.MESSAGE) {}
  ~RequestScope() {
    GLO_.ACTION = action_;
    GLO_.MESSAGE = message_;
  }
  RequestScope(const RequestScope&) = delete;
  RequestScope& operator=(const RequestScope&) = delete;

 private:
  SharedGlobals& GLO_;
  Request action_;
  FixedString<30> message_;
};

}  // namespace korv
