/*
 * Asks the system how much memory is free and squeezes a byte count into a narrow column. The two
 * functions share no state.
 */
#include "common/values/memory.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace korv {

int64_t availableMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string name;
  int64_t kilobytes = 0;
  std::string unit;
  while (meminfo >> name >> kilobytes >> unit) {
    if (name == "MemAvailable:") return kilobytes * 1024;
  }
  // Reached when the loop found no such entry or could not read the file; 0 means neither source
  // gave a figure.
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? static_cast<int64_t>(pages) * pageSize : 0;
}

std::string formatMemory(int64_t bytes, int width) {
  int64_t limit = 1;
  for (int i = 0; i < width; ++i) limit *= 10;
  char buf[32];
  if (bytes < limit) {
    std::snprintf(buf, sizeof buf, "%*lld", width, static_cast<long long>(bytes));
    return buf;
  }
  const char* units = "KMGT";
  double value = static_cast<double>(bytes);
  for (int i = 0; units[i] != '\0'; ++i) {
    value /= 1024;
    // One column goes to the unit letter. In width 7, 17179869184 bytes is 16777216K, too wide,
    // then " 16384M".
    if (value < static_cast<double>(limit / 10)) {
      std::snprintf(buf, sizeof buf, "%*lld%c", width - 1, static_cast<long long>(value), units[i]);
      return buf;
    }
  }
  return std::string(static_cast<size_t>(width), '#');
}

}  // namespace korv
