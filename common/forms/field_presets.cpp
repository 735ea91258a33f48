/*
 * Builds FormField descriptions, leaving what a preset does not name at its default; the date
 * preset starts from the number one.
 */
#include "common/forms/field_presets.h"

namespace korv {

FormField textEntry(int id, int row, int col, int width, FieldBinding binding) {
  return {.id = id, .row = row, .col = col, .width = width, .binding = std::move(binding)};
}

FormField numberEntry(int id, int row, int col, int width, FieldBinding binding, std::string allowed) {
  return {
      .id = id, .row = row, .col = col, .width = width, .binding = std::move(binding), .digitsOnly = true, .allowed = std::move(allowed)};
}

FormField dateEntry(int id, int row, int col, FieldBinding binding) {
  FormField field = numberEntry(id, row, col, 8, std::move(binding), ".:-/");
  // Two more than the 8 shown, so mm/dd/yyyy fits by scrolling.
  field.capacity = 10;
  field.refused = "NOT A VALID DATE";
  return field;
}

FormField choiceField(int id, int width, FieldBinding binding, std::vector<std::string> items, std::vector<std::pair<int, int>> places) {
  // The first place is also the field's own, so places must not be empty. It is read before the
  // move below, as braced members are initialised in order.
  return {.id = id,
          .kind = FieldKind::Choice,
          .row = places.front().first,
          .col = places.front().second,
          .width = width,
          .binding = std::move(binding),
          .choices = std::move(items),
          .choicePlaces = std::move(places)};
}

}  // namespace korv
