// The start-up screen and the status line both programs show, the status-line refresher
// the runtime calls while waiting for keys, and the loading notice shown before one
// program hands over to the other.
#pragma once

#include <string_view>

namespace korv {

class Runtime;

// Rows 1-24 in the light-shade pattern with the product box; row 25 ready for the status
// line; cursor off. `versionLetter` follows "Version 3.0" ("a" for the log program).
void drawSplashScreen(Runtime& rt, std::string_view versionLetter);

// The whole status line: product name, date, time, separators, free memory, F1=HELP.
void drawStatusLine(Runtime& rt);

// STAT_LINE: rewrites the date, time and free memory of the status line.
void STAT_LINE(Runtime& rt);

// LOADING_PW: " Loading... " blinking and "Please Wait " on row 24.
void LOADING_PW(Runtime& rt);

}  // namespace korv
