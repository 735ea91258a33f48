#include "common/values/text.h"

#include <algorithm>

namespace korv {

std::string_view clip(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

std::string_view trim(std::string_view text) {
  const auto begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return clip(text.substr(begin));
}

std::string_view sub(std::string_view text, int start, int length) {
  if (length <= 0) return {};
  long first = start - 1L;
  long last = first + length;  // one past the end
  first = std::max(first, 0L);
  last = std::min(last, static_cast<long>(text.size()));
  if (first >= last) return {};
  return text.substr(static_cast<size_t>(first), static_cast<size_t>(last - first));
}

std::string fit(std::string_view text, int width) {
  if (width <= 0) return {};
  std::string out(text.substr(0, std::min(text.size(), static_cast<size_t>(width))));
  out.resize(static_cast<size_t>(width), ' ');
  return out;
}

std::string left(std::string_view text, int width) { return fit(trim(text), width); }

std::string right(std::string_view text, int width) {
  const std::string_view core = trim(text);
  if (width <= 0) return {};
  if (core.size() >= static_cast<size_t>(width)) return std::string(core.substr(0, static_cast<size_t>(width)));
  return std::string(static_cast<size_t>(width) - core.size(), ' ') + std::string(core);
}

std::string center(std::string_view text, int width) {
  const std::string_view core = trim(text);
  if (width <= 0) return {};
  if (core.size() >= static_cast<size_t>(width)) return std::string(core.substr(0, static_cast<size_t>(width)));
  const size_t leading = (static_cast<size_t>(width) - core.size()) / 2;
  return fit(std::string(leading, ' ') + std::string(core), width);
}

std::string chr(int code) { return std::string(1, static_cast<char>(code & 0xFF)); }

std::vector<std::string> wrapWords(std::string_view text, size_t width) {
  std::vector<std::string> lines(1);
  if (width == 0) return {std::string(text)};
  for (std::string_view rest = trim(text); !rest.empty();) {
    const size_t end = rest.find(' ');
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : trim(rest.substr(end));
    while (!word.empty()) {
      std::string& line = lines.back();
      const size_t room = line.empty() ? width : (line.size() + 1 < width ? width - line.size() - 1 : 0);
      if (word.size() <= room) {
        line += (line.empty() ? "" : " ") + std::string(word);
        word = {};
      } else if (line.empty()) {
        line = std::string(word.substr(0, width));
        word.remove_prefix(std::min(width, word.size()));
      } else {
        lines.emplace_back();
      }
    }
  }
  return lines;
}

}  // namespace korv
