#include "log/trips/reference_lookup.h"

#include "common/shell/file_faults.h"

namespace korv::log {

Reference lookUpReference(LogProgram& program, RecordFile& file, KeyRef key, std::span<const FieldValue> keyValues,
                          const std::function<void()>& lookUpList) {
  file.clear();
  for (const FieldValue& value : keyValues) {
    if (const auto* text = std::get_if<std::string>(&value.value)) {
      file.record().setText(value.field, *text);
    } else if (const auto* number = std::get_if<int64_t>(&value.value)) {
      file.record().setInteger(value.field, *number);
    }
  }
  const Result found = file.get(key);
  if (found) return Reference::Found;
  if (!noFault(program.rt, file, found)) return Reference::Missing;
  return lookUp(program.GLO, lookUpList) ? Reference::Picked : Reference::Missing;
}

}  // namespace korv::log
