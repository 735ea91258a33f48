// The globals both programs share: the forms' message line and the location being worked
// on; and what lists and forms are asked to do and answer.
#pragma once

#include <cstdint>

#include "common/values/fixed_string.h"

namespace korv {

// What a list or form is opened to do. None: a list that is only browsed; a form with
// nothing (more) to write.
enum class Request : int16_t {
  None = 0,
  Add = 1,
  Change = 2,
  Delete = 3,
  LookUp = 4,
};

// What a screen opened with a request answers: Done when it did what was asked (a form
// wrote or deleted its record, or was taken through to its end; a look-up picked a record,
// which is then in its file's buffer), Left when the user left it first. The request goes
// in as an argument and the answer comes back as a value, so a nested screen never touches
// the request of the screen that opened it, and a screen left without completing changes
// nothing its caller holds: both hold by construction, with nothing to save and restore.
enum class [[nodiscard]] Answer{Done, Left};

struct SharedGlobals {
  FixedString<30> MESSAGE;
  FixedString<30> LOCATION;
};

// SETMEMMSG: the message line from the request; other requests leave it as it is.
void SETMEMMSG(SharedGlobals& GLO, Request request);

}  // namespace korv
