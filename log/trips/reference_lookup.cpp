#include "log/trips/reference_lookup.h"

#include "common/forms/file_faults.h"

namespace korv::log {

Reference lookUpReference(LogProgram& program, RecordFile& file, KeyRef key, std::span<const FieldValue> keyValues,
                          const std::function<void()>& lookUpList) {
  const Result found = file.find(key, keyValues);
  if (found) return Reference::Found;
  if (!noFault(program.rt, file, found)) return Reference::Missing;
  return lookUp(program.GLO, lookUpList) ? Reference::Picked : Reference::Missing;
}

}  // namespace korv::log
