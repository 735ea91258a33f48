/*
 * Builds a report's bytes in memory, counting pages and lines as sections are added. open() has to
 * come first, as it empties the buffer and prints the first header. close() adds the last footer
 * without padding, and delivery is a separate step that leaves the bytes in place.
 */
#include "common/report/report.h"
#include "common/values/problem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korv {

void Report::write(const ReportSection& section) {
  if (section.empty()) return;
  for (size_t i = 0; i < section.size(); ++i) {
    if (i > 0) bytes_ += "\n\r";
    bytes_ += section[i];
  }
  bytes_ += "\r\n\r";
}

void Report::startPage() {
  line_ = 1;
  headerLines_ = 0;
  if (layout_.header) {
    const ReportSection header = layout_.header(page_);
    write(header);
    headerLines_ = static_cast<int>(header.size());
    line_ += headerLines_;
  }
}

void Report::open() {
  bytes_.clear();
  page_ = 1;
  startPage();
}

void Report::print(const ReportSection& section) {
  const int lines = static_cast<int>(section.size());
  // line_ starts at 1 and has passed the header: with page length 3, a one-line header and line_
  // at 4, onPage is 2, so a two-line section breaks the page after one blank line.
  const int onPage = line_ - 1 - headerLines_;
  if (layout_.pageLength != 0 && onPage + lines > layout_.pageLength) {
    // A section longer than a page leaves onPage above the page length; unclamped, the negative
    // count would become a huge size.
    ReportSection footer(static_cast<size_t>(std::max(layout_.pageLength - onPage, 0)));
    if (layout_.footer) {
      for (auto& text : layout_.footer(page_)) footer.push_back(std::move(text));
    }
    write(footer);
    if (layout_.ejectBetweenPages) eject();
    ++page_;
    startPage();
  }
  write(section);
  line_ += lines;
}

void Report::ejectPage() {
  eject();
  ++page_;
  startPage();
}

void Report::close() {
  if (layout_.footer) write(layout_.footer(page_));
}

Problem Report::writeTo(const std::filesystem::path& file) const {
  // Created afresh: whatever stands under the name (a link planted there included) goes first,
  // and the new file must not exist when it is opened.
  ::unlink(file.c_str());
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Problem::system("CANNOT CREATE " + file.string(), errno);
  size_t written = 0;
  while (written < bytes_.size()) {
    const ssize_t n = ::write(fd, bytes_.data() + written, bytes_.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Built before close(), which may change errno; a write of 0 bytes sets none, so it is
      // reported as a full disk.
      const Problem failed = Problem::system("CANNOT WRITE " + file.string(), n < 0 ? errno : ENOSPC);
      ::close(fd);
      return failed;
    }
    written += static_cast<size_t>(n);
  }
  ::close(fd);
  return {};
}

}  // namespace korv
