/*
 * Keeps one status line on stderr, redrawn in place, with a rate and, when the total is known, a
 * bar and the time left. Updates pass through a throttle in set() to draw(), whose drawn_ flag
 * tells finish() that there is a line to erase.
 */
#include "tools/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace korv {
namespace {

// Rounds to the nearest second: 59.6 gives "1:00", 3725.4 gives "1:02:05".
std::string clockText(double seconds) {
  const auto s = static_cast<long long>(seconds + 0.5);
  char text[32];
  if (s >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
  }
  return text;
}

}  // namespace

// When stderr is not a terminal, set() does nothing, so redirected output gets no control codes.
Progress::Progress(std::string what, std::string unit, int64_t total, bool quiet)
    : what_(std::move(what)),
      unit_(std::move(unit)),
      total_(total),
      shown_(!quiet && ::isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()),
      lastDraw_(start_) {}

Progress::~Progress() { finish(); }

void Progress::set(int64_t done) {
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  // The first call draws at once; later ones within 100 ms are dropped, even the last.
  if (drawn_ && now - lastDraw_ < std::chrono::milliseconds(100)) return;
  lastDraw_ = now;
  draw(done);
}

void Progress::draw(int64_t done) {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  std::string line = what_;
  if (total_ > 0) {
    // Without the clamp, a count past the total would make kBar - filled negative, a huge size_t.
    const double part = std::clamp(static_cast<double>(done) / static_cast<double>(total_), 0.0, 1.0);
    constexpr int kBar = 24;
    const int filled = static_cast<int>(part * kBar);
    line += " [" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(kBar - filled), '.') + "] ";
    char percent[16];
    std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(part * 100));
    line += percent;
  } else {
    line += " " + std::to_string(done) + " " + unit_;
  }
  char tail[96];
  std::snprintf(tail, sizeof tail, "  %.0f %s/s", rate, unit_.c_str());
  line += tail;
  // 300 of 1000 at 50/s leaves 700 / 50 = 14 seconds, "0:14 left".
  if (total_ > 0 && rate > 0 && done < total_) line += "  " + clockText(static_cast<double>(total_ - done) / rate) + " left";
  // The trailing erase removes what a longer previous line left behind.
  std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
  std::fflush(stderr);
  drawn_ = true;
}

void Progress::finish() {
  if (!drawn_) return;
  std::fprintf(stderr, "\r\x1b[K");
  std::fflush(stderr);
  // Makes a repeated call, such as the destructor's, write nothing.
  drawn_ = false;
}

}  // namespace korv
