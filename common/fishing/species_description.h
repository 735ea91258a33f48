// A species is named in the log by its abbreviation; FISH.DAT describes it. Every screen and
// report that shows a species looks its description up here and chooses its own words for
// a species that is not on file.
#pragma once

#include <string>
#include <string_view>

#include "common/records/layouts.h"

namespace korv {

// Reads the species `abbreviation` names (letter case and trailing blanks aside) into the
// FISH.DAT buffer: found (its description in `description`), not on file (end; `description`
// blank) or a fault.
Result speciesDescription(FishFile& FIS, std::string_view abbreviation, std::string& description);

}  // namespace korv
