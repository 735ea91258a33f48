// Progress of long work (generating, importing, exporting, checking a log) on standard error
// when it is a terminal: a bar with how far, the rate and the time left, redrawn at most ten
// times a second and cleared at the end. Silent when standard error is not a terminal or the
// user asked for quiet.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace korv {

class Progress {
 public:
  // `total` units of `unit` ("catches", "bytes"); 0 when the total is not known.
  Progress(std::string what, std::string unit, int64_t total, bool quiet);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void set(int64_t done);  // done so far
  void setTotal(int64_t total) { total_ = total; }
  void finish();  // the bar goes (the caller says what was done)

 private:
  void draw(int64_t done);

  std::string what_;
  std::string unit_;
  int64_t total_;
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace korv
