// A measured record field on a form, shown and typed in the run's units while the record
// keeps the log's own (measures.h says which field measures what).
#pragma once

#include "common/forms/form_screen.h"
#include "common/values/measure_text.h"

namespace korv {

// In imperial the field as bindRecordField shows it. In metric the stored figure converted,
// with the decimals metricDecimals gives `picture`'s; a typed figure is stored as the nearest
// figure the field keeps, and when that shows as another figure (a speed finer than the
// log's step) keptAs says what it was kept as. A blank is nothing recorded.
FieldBinding bindMeasure(RecordBuffer& record, int field, Picture picture, const MeasureText& measures);

}  // namespace korv
