// Generated logs for the benchmarks: made once into $KORV_BENCH_DIR (default
// /tmp/korv-bench) and reused by later runs.
#pragma once

#include <cstdint>
#include <filesystem>

namespace korv {

std::filesystem::path benchRoot();

// A data directory holding a log of about `catches` catches, generated on first use.
std::filesystem::path logOf(int64_t catches);

}  // namespace korv
