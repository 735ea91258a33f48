// The kinds of form field the screens declare, each made in one place: a text, a number
// (digits and the few other characters a screen's numbers take), a date, a choice.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/forms/form_screen.h"

namespace korv {

FormField textEntry(int id, int row, int col, int width, FieldBinding binding);
// Digits and the characters of `allowed` ("." for a rate, ":" for a time ...).
FormField numberEntry(int id, int row, int col, int width, FieldBinding binding, std::string allowed);
// A date shown as mm/dd/yy that also takes a four-digit year as typed (mm/dd/yyyy).
FormField dateEntry(int id, int row, int col, FieldBinding binding);
// One of `items`, each shown at its place (row, col), the chosen one marked.
FormField choiceField(int id, int width, FieldBinding binding, std::vector<std::string> items, std::vector<std::pair<int, int>> places);

}  // namespace korv
