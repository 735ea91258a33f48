// Whatever bytes a terminal sends, the decoder answers with keys and never reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  korv::KeyDecoder decoder;
  // The bytes in two deliveries, split where the first byte says, as a terminal may send them.
  const size_t split = size == 0 ? 0 : data[0] % (size + 1);
  decoder.feed(std::string_view(reinterpret_cast<const char*>(data), split));
  while (decoder.next(false)) {
  }
  decoder.feed(std::string_view(reinterpret_cast<const char*>(data) + split, size - split));
  while (decoder.next(false)) {
  }
  while (decoder.next(true)) {  // the terminal went quiet: everything held is decided
  }
  return 0;
}
