/*
 * Builds the functions through which a form shows and stores one measured field. bindMeasure
 * chooses once, when the binding is made, between the plain record binding and a metric one for
 * numbers or for text. A metric binding converts the stored figure for showing and converts a
 * typed figure back before writing the record; its keptAs then reads the field again and reports a
 * figure that changed on the way. These functions hold the record and the measures by reference,
 * so both must outlive the binding.
 */
#include "common/forms/measure_binding.h"

#include <cmath>
#include <string>

#include "common/records/measures.h"
#include "common/values/text.h"
#include "common/values/utf8.h"

namespace korv {
namespace {

// The width decimals + 2 leaves room for one digit and the point: with decimals 2 the step is
// 10^-2, formatted 4 wide as 0.01.
std::string stepOf(Quantity quantity, int decimals) {
  const std::string unit = utf8::upper(unitName(quantity, Units::Imperial));
  return decimals == 0 ? "WHOLE " + unit : Picture::number(decimals + 2, decimals).format(std::pow(10.0, -decimals)) + " " + unit;
}

// What `typed` was kept as, when once stored it shows as another figure ("" when as typed);
// compared as figures, so "3" and "3.0" agree.
std::string keptAsText(const std::function<std::string()>& shown, const Picture& picture, Quantity quantity, int decimals,
                       const MeasureText& measures, std::string_view typed) {
  if (trim(typed).empty()) return {};
  const auto wanted = picture.parse(typed);
  // Reads the field back, so the new figure must already be in the record when this runs.
  const std::string again = shown();
  const auto kept = picture.parse(again);
  // When either side does not parse as a figure there is no message; the tolerance keeps tiny
  // floating-point differences from counting as a change.
  if (!wanted || !kept || std::fabs(*wanted - *kept) < 1e-9) return {};
  return "KEPT AS " + std::string(trim(again)) + " " + measures.label(quantity) + ": THE LOG KEEPS " + stepOf(quantity, decimals);
}

FieldBinding bindMetricNumber(RecordBuffer& record, int field, Quantity quantity, Picture picture, const MeasureText& measures) {
  const Picture metric = Picture::number(picture.width(), metricDecimals(quantity, picture.decimals()));
  // A REAL keeps any figure: it is kept to the decimals the log shows it with.
  const FieldDesc& desc = record.field(field);
  const int decimals = desc.type == FieldType::Real ? picture.decimals() : desc.decimals;
  FieldBinding binding{[&record, field, quantity, metric, &measures] {
                         const auto shown = measures.shown(quantity, record.number(field));
                         return shown ? metric.format(*shown) : std::string(static_cast<size_t>(metric.width()), ' ');
                       },
                       [&record, field, quantity, metric, decimals](std::string_view text) {
                         if (trim(text).empty()) {
                           record.setNumber(field, 0);
                           return true;
                         }
                         const auto value = metric.parse(text);
                         // A figure that formats as nothing but # marks is refused before the
                         // record is touched.
                         if (!value || metric.format(*value).find_first_not_of('#') == std::string::npos) return false;
                         record.setNumber(field, storedFromMetric(quantity, *value, decimals));
                         return true;
                       }};
  // The copy of binding.text keeps keptAs valid once the local binding has been returned; a
  // reference to it would dangle.
  binding.keptAs = [text = binding.text, metric, quantity, decimals, &measures](std::string_view typed) {
    return keptAsText(text, metric, quantity, decimals, measures, typed);
  };
  return binding;
}

// Wind and water temperature are kept as typed text: a whole figure is converted both ways,
// anything else is kept as it is, as in imperial.
FieldBinding bindMetricText(RecordBuffer& record, int field, Quantity quantity, const MeasureText& measures) {
  const int width = record.field(field).digits;
  const Picture metric = Picture::number(width, 0);
  FieldBinding binding{[&record, field, quantity, &measures] { return measures.text(quantity, record.text(field)); },
                       [&record, field, quantity, width, metric](std::string_view text) {
                         const std::string_view typed = trim(text);
                         // Text made up of digits and minus signs goes on to be converted, such as
                         // 12; 12.5, a word or a blank is stored as typed.
                         const bool figure = !typed.empty() && typed.find_first_not_of("-0123456789") == std::string_view::npos;
                         if (!figure) {
                           record.setText(field, text);
                           return true;
                         }
                         const auto value = metric.parse(typed);
                         if (!value) return false;
                         const std::string stored = std::to_string(std::lround(storedFromMetric(quantity, *value, 0)));
                         // The converted figure can be longer than the typed one, and a minus sign
                         // counts too: in a field 2 wide, 100 or -10 is refused rather than cut.
                         if (static_cast<int>(stored.size()) > width) return false;
                         record.setText(field, stored);
                         return true;
                       }};
  binding.keptAs = [text = binding.text, metric, quantity, &measures](std::string_view typed) {
    return keptAsText(text, metric, quantity, 0, measures, typed);
  };
  return binding;
}

}  // namespace

FieldBinding bindMeasure(RecordBuffer& record, int field, Picture picture, const MeasureText& measures) {
  const Quantity quantity = quantityOf(record.layout(), field);
  const bool text = record.field(field).isText();
  if (!measures.metric() || quantity == Quantity::None)
    return text ? bindRecordField(record, field) : bindRecordField(record, field, picture);
  return text ? bindMetricText(record, field, quantity, measures) : bindMetricNumber(record, field, quantity, picture, measures);
}

}  // namespace korv
