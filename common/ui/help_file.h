// The help file: plain text in topics. A line "[name]" starts the topic of that name;
// the lines up to the next topic are its text (UTF-8 in the file, shown as CP437).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

class Runtime;

class HelpFile {
 public:
  static std::optional<HelpFile> load(const std::filesystem::path& file);
  static HelpFile parse(std::string_view text);

  const std::vector<std::string>* topic(std::string_view name) const;

 private:
  std::map<std::string, std::vector<std::string>, std::less<>> topics_;
};

// The help window: the topic's text, scrolled with the arrow and page keys, closed with Esc or Enter.
void showHelpWindow(Runtime& rt, std::string_view topic, const std::vector<std::string>& lines);

}  // namespace korv
