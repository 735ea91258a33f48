/*
 * Reads a record by its key and, when it is merely absent, lets the caller's list supply one; a
 * file fault gives Missing without opening the list.
 */
#include "log/trips/reference_lookup.h"

#include "common/forms/file_faults.h"

namespace korv::log {

Reference lookUpReference(LogProgram& program, RecordFile& file, KeyRef key, std::span<const FieldValue> keyValues,
                          const std::function<Answer(Request)>& list) {
  const Result found = file.find(key, keyValues);
  if (found) return Reference::Found;
  if (!noFault(program.rt, file, found)) return Reference::Missing;
  return list(Request::LookUp) == Answer::Done ? Reference::Picked : Reference::Missing;
}

}  // namespace korv::log
