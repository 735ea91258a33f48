/*
 * Picks the forms' message line from the pending request code.
 */
#include "common/shell/globals.h"

namespace korv {

void SETMEMMSG(SharedGlobals& GLO) {
  switch (GLO.ACTION) {
    case action::kAdd: GLO.MESSAGE = "Record will be ADDED"; break;
    case action::kChange: GLO.MESSAGE = "Record will be CHANGED"; break;
    case action::kDelete: GLO.MESSAGE = "Press ENTER to DELETE"; break;
    // kNone and kLookUp end here, keeping the earlier message.
    default: break;
  }
}

}  // namespace korv
