#include "common/fishing/species_description.h"

namespace korv {

Result speciesDescription(FishFile& FIS, std::string_view abbreviation, std::string& description) {
  FIS.clear();
  FIS.ABBREV = abbreviation;
  const Result found = FIS.get(FIS.ABBREV_KEY);
  description = found ? FIS.DESCRIPTION.str() : std::string();
  return found;
}

}  // namespace korv
