// A form field that holds the key of a reference record (an area, species, method, tackle,
// bait or colour): when it is left, the record is read by its key; when it is not on file,
// the reference list opens as a look-up.
#pragma once

#include <functional>
#include <span>

#include "common/records/record_file.h"
#include "log/log_program.h"

namespace korv::log {

enum class Reference {
  Found,    // on file: the record is in its buffer
  Picked,   // not on file, then chosen in the look-up: the record is in its buffer
  Missing,  // not on file and nothing chosen: the form keeps the cursor on the field
};

// `keyValues` are the values of the key's fields, in key order.
Reference lookUpReference(LogProgram& program, RecordFile& file, KeyRef key, std::span<const FieldValue> keyValues,
                          const std::function<Answer(Request)>& list);

}  // namespace korv::log
