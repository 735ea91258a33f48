#include "common/report/report.h"

#include <fstream>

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
  const int onPage = line_ - 1 - headerLines_;
  if (layout_.pageLength != 0 && onPage + lines > layout_.pageLength) {
    ReportSection footer(static_cast<size_t>(std::max(layout_.pageLength - onPage, 0)));
    if (layout_.footer) {
      for (auto& text : layout_.footer(page_)) footer.push_back(std::move(text));
    }
    write(footer);
    ++page_;
    startPage();
  }
  write(section);
  line_ += lines;
}

void Report::close() {
  if (layout_.footer) write(layout_.footer(page_));
}

std::optional<std::string> Report::writeTo(const std::filesystem::path& file) const {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return "CANNOT CREATE " + file.string();
  out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
  if (!out.flush()) return "CANNOT WRITE " + file.string();
  return std::nullopt;
}

}  // namespace korv
