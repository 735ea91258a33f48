// MEMORY(): the memory still available to the program.
#pragma once

#include <cstdint>
#include <string>

namespace korv {

// Bytes of memory available for new allocations (the system's available memory).
int64_t availableMemory();

// The figure in at most `width` characters, right-aligned: bytes while they fit,
// else whole K, M or G with the unit letter.
std::string formatMemory(int64_t bytes, int width = 7);

}  // namespace korv
