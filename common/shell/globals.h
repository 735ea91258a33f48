// The globals both programs share: the request code of lists and forms, the forms'
// message line, and the location being worked on.
#pragma once

#include <cstdint>

#include "common/runtime/fixed_string.h"

namespace korv {

// GLO:ACTION request codes.
namespace action {
inline constexpr int16_t kNone = 0;  // nothing pending, or the last request completed
inline constexpr int16_t kAdd = 1;
inline constexpr int16_t kChange = 2;
inline constexpr int16_t kDelete = 3;
inline constexpr int16_t kLookUp = 4;
}  // namespace action

struct SharedGlobals {
  int16_t ACTION = action::kNone;
  FixedString<30> MESSAGE;
  FixedString<30> LOCATION;
};

// SETMEMMSG: the message line from the request code; other codes leave it as it is.
void SETMEMMSG(SharedGlobals& GLO);

}  // namespace korv
