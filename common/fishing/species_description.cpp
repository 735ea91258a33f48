/*
 * Finds a species through the abbreviation key and blanks the caller's text whenever the search
 * result tests false.
 */
#include "common/fishing/species_description.h"

namespace korv {

Result speciesDescription(FishFile& FIS, std::string_view abbreviation, std::string& description) {
  const FieldValue key[] = {{FishFile::F::ABBREV, abbreviation}};
  const Result found = FIS.find(FIS.ABBREV_KEY, key);
  description = found ? FIS.DESCRIPTION.str() : std::string();
  return found;
}

}  // namespace korv
