/*
 * Picks the shared forms' message by request, overwriting the previous text.
 */
#include "common/forms/globals.h"

namespace korv {

void SETMEMMSG(SharedGlobals& GLO, Request request) {
  switch (request) {
    // MESSAGE is a FixedString<30>; the longest text here, for Change, takes 22.
    case Request::Add: GLO.MESSAGE = "Record will be ADDED"; break;
    case Request::Change: GLO.MESSAGE = "Record will be CHANGED"; break;
    case Request::Delete: GLO.MESSAGE = "Press ENTER to DELETE"; break;
    default: break;
  }
}

}  // namespace korv
