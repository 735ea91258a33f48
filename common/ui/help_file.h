// The help file: plain text in topics. A line "[name]" starts the topic of that name;
// the lines up to the next topic are its text (UTF-8, accents composed).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

class Runtime;

// Characters of text in a line of the help window.
inline constexpr int kHelpTextWidth = 70;

class HelpFile {
 public:
  static std::optional<HelpFile> load(const std::filesystem::path& file);
  static HelpFile parse(std::string_view text);

  const std::vector<std::string>* topic(std::string_view name) const;
  std::vector<std::string> topicNames() const;
  // "topic: line" for every line wider than `width` (the help window wraps such lines).
  std::vector<std::string> linesWiderThan(int width) const;

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> topics_;
};

// A line broken at blanks into lines of at most `width` characters; the continuation lines
// keep the line's indentation (a word longer than the width is cut).
std::vector<std::string> wrapLine(std::string_view line, int width);

// Where the help file is: the data directory's own korv.hlp when it has one, else the one that
// came with the program (beside it where it was built, in ../share/korv where it is installed).
std::filesystem::path helpFileFor(const std::filesystem::path& dataDirectory);

// The help window: the topic's text (lines too wide wrapped), scrolled with the arrow and
// page keys, closed with Esc or Enter.
void showHelpWindow(Runtime& rt, std::string_view topic, const std::vector<std::string>& lines);

}  // namespace korv
