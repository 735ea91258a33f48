// What each measured field of the log holds: one table beside the layouts, read wherever a
// figure is shown or taken in another unit than the stored one.
#pragma once

#include "common/records/layout.h"
#include "common/values/units.h"

namespace korv {

// The quantity field `field` of the layout measures; None for a field that measures nothing.
Quantity quantityOf(const Layout& layout, int field);

}  // namespace korv
