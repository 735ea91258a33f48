/*
 * Turns a help text into a map from topic name to lines, finds the help file on disk, and shows
 * one topic in a scrolling window. load reads the whole file and leaves the splitting to parse;
 * after that the map does not change, so a pointer from topic() is good for as long as its
 * HelpFile lives. showHelpWindow does not look topics up: it gets the lines from its caller, wraps
 * them with wrapLine and loops on the runtime's keys until one closes it.
 */
#include "common/ui/help_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "common/screen/window.h"
#include "common/ui/runtime.h"
#include "common/values/text.h"
#include "common/values/utf8.h"

namespace korv {

std::optional<HelpFile> HelpFile::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // An empty file is not a failure: it gives a HelpFile without topics. Only an empty path or a
  // file that does not open gives nullopt.
  if (file.empty() || !in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str());
}

HelpFile HelpFile::parse(std::string_view text) {
  HelpFile help;
  // Points into the map, whose entries stay in place while others are added. It is null until the
  // first heading, so lines before that are dropped.
  std::vector<std::string>* current = nullptr;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    // Must come before the heading test: with CR LF line ends "[b]\r" would not end in ']' and
    // would be taken as text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The size test leaves "[]" as ordinary text, so no topic has an empty name. A heading that
    // comes twice finds the same entry, and its lines are added to the first ones.
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      current = &help.topics_[line.substr(1, line.size() - 2)];
      continue;
    }
    if (current != nullptr) current->push_back(utf8::composed(line));
  }
  // Blank lines at a topic's end would only add empty rows to scroll through. A topic of nothing
  // but blanks stays in the map with no lines.
  for (auto& [name, body] : help.topics_) {
    while (!body.empty() && clip(body.back()).empty()) body.pop_back();
  }
  return help;
}

// Null means no such topic; a topic without text gives an empty vector instead.
const std::vector<std::string>* HelpFile::topic(std::string_view name) const {
  const auto it = topics_.find(name);
  return it == topics_.end() ? nullptr : &it->second;
}

// In the map's sorted order, not the order of the file.
std::vector<std::string> HelpFile::topicNames() const {
  std::vector<std::string> names;
  for (const auto& [name, body] : topics_) names.push_back(name);
  return names;
}

std::vector<std::string> HelpFile::linesWiderThan(int width) const {
  std::vector<std::string> wide;
  for (const auto& [name, body] : topics_) {
    for (const std::string& line : body) {
      if (static_cast<int>(utf8::length(line)) > width) wide.push_back(name + ": " + line);
    }
  }
  return wide;
}

std::vector<std::string> wrapLine(std::string_view line, int width) {
  std::vector<std::string> lines;
  // For a line of blanks only the search finds nothing, and min turns that into the line's length.
  const size_t indent = std::min(line.find_first_not_of(' '), line.size());
  const auto limit = static_cast<size_t>(width);
  std::string rest(clip(line));
  while (rest.size() > limit) {
    // The search starts at index `limit` itself: a blank there lets the piece before it fill the
    // whole width. A blank inside the indentation is no use as a cut, as the piece would be empty.
    size_t cut = rest.rfind(' ', limit);
    if (cut == std::string::npos || cut <= indent) cut = limit;
    lines.push_back(std::string(clip(rest.substr(0, cut))));
    const size_t next = std::min(rest.find_first_not_of(' ', cut), rest.size());
    // The cap makes the rest shorter in each round. With an indentation of 80 and a width of 70,
    // the full 80 blanks would be put back each time and the loop would not end; with the cap 35
    // are.
    const size_t keep = std::min(indent, limit / 2);
    rest = std::string(keep, ' ') + rest.substr(next);
  }
  lines.push_back(rest);
  return lines;
}

std::filesystem::path helpFileFor(const std::filesystem::path& dataDirectory) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path own = dataDirectory / "korv.hlp";
  if (fs::is_regular_file(own, ec)) return own;
  const fs::path programs = fs::read_symlink("/proc/self/exe", ec).parent_path();
  for (const fs::path& candidate : {programs / "korv.hlp", programs.parent_path() / "share" / "korv" / "korv.hlp"}) {
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return own;  // none: F1 says the help file cannot be found
}

// The caller is expected to have marked help as open, as Runtime::showHelp does; F1 then comes
// back from getKey as a plain key and is ignored by the loop.
void showHelpWindow(Runtime& rt, std::string_view topic, const std::vector<std::string>& text) {
  constexpr int kRows = 21;
  constexpr int kCols = kHelpTextWidth + 4;
  // As wide as the " more ↓ " marks, so that either one fully covers the other on the frame.
  const std::string doubleLine = repeat("═", 8);
  // A topic begins with the title of its screen and a blank line: the title goes in the
  // frame, where the topic's name would say nothing to the user.
  std::string title(topic);
  size_t first = 0;
  if (!text.empty() && !trim(text[0]).empty() && (text.size() == 1 || trim(text[1]).empty())) {
    title = std::string(trim(text[0]));
    first = std::min<size_t>(2, text.size());
  }
  std::vector<std::string> lines;
  for (size_t i = first; i < text.size(); ++i) {
    for (std::string& part : wrapLine(text[i], kHelpTextWidth)) lines.push_back(std::move(part));
  }
  constexpr int kVisible = kRows - 2;
  Screen& screen = rt.screen();
  const bool cursor = screen.cursorVisible();
  const std::optional<Attr> hue = screen.hue();
  screen.resetHue();
  Window window(
      screen,
      {.rows = kRows, .cols = kCols, .inside = colours(0, 3), .frame = FrameStyle::Double, .frameAttr = colours(15, 3), .shadow = true});
  const std::string framed = " Help: " + std::string(clip(fit(title, kCols - 14))) + " ";
  window.show(1, (kCols - static_cast<int>(utf8::length(framed))) / 2 + 1, framed, colours(15, 3));
  window.show(kRows, 3, " Esc=Return ↑↓ PgUp PgDn ", colours(15, 3));
  screen.showCursor(false);

  // The largest `top` that still fills the window: 40 lines with 19 visible give 21, so PgDn goes
  // from 0 to 19 and then to 21. Text that fits gives 0, and no key moves it.
  const int last = std::max(0, static_cast<int>(lines.size()) - kVisible);
  int top = 0;
  for (;;) {
    for (int i = 0; i < kVisible; ++i) {
      const size_t index = static_cast<size_t>(top + i);
      // Rows past the end of the text are written as blanks, so a short topic leaves no old
      // characters in the window.
      window.show(2 + i, 3, fit(index < lines.size() ? lines[index] : std::string(), kHelpTextWidth));
    }
    // Text above or below the window is said on its frame.
    window.show(kRows, kCols - 11, top < last ? " more ↓ " : doubleLine, colours(15, 3));
    window.show(1, kCols - 11, top > 0 ? " more ↑ " : doubleLine, colours(15, 3));
    // No display() is needed before this: getKey shows the screen itself when it has to wait.
    const KeyCode k = rt.getKey();
    if (k == key::Esc || k == key::Enter || k == key::CtrlEsc || k == key::CtrlEnter) break;
    if (k == key::Down) top = std::min(top + 1, last);
    if (k == key::Up) top = std::max(top - 1, 0);
    if (k == key::PgDn) top = std::min(top + kVisible, last);
    if (k == key::PgUp) top = std::max(top - kVisible, 0);
    if (k == key::Home || k == key::CtrlPgUp) top = 0;
    if (k == key::End || k == key::CtrlPgDn) top = last;
  }
  screen.showCursor(cursor);
  if (hue) screen.setHue(*hue);
}

}  // namespace korv
