#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "common/ui/help_file.h"

namespace korv::log {
namespace {

HelpFile shippedHelp() {
  auto help = HelpFile::load(std::filesystem::path(KORV_SOURCE_DIR) / "data" / "korv.hlp");
  EXPECT_TRUE(help);
  return help ? *help : HelpFile::parse("");
}

// The help topics the programs' screens name, read from their sources: a layout's
// `helpTopic = "..."`, a window's `HelpTopic help(rt, "...")` and a member `help_(rt, "...")`.
std::set<std::string> topicsNamedInTheSources() {
  static const std::regex kNamed(R"re((?:helpTopic\s*=\s*|HelpTopic\s+\w+\(\s*[\w.]+\s*,\s*|help_\(\s*[\w.]+\s*,\s*)"([^"]+)")re");
  std::set<std::string> topics;
  const std::filesystem::path source(KORV_SOURCE_DIR);
  for (const char* folder : {"common", "log", "analysis"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source / folder)) {
      const std::string name = entry.path().filename().string();
      if (!entry.is_regular_file() || name.ends_with("_test.cpp") || !(name.ends_with(".cpp") || name.ends_with(".h"))) continue;
      std::ifstream in(entry.path());
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (std::sregex_iterator m(text.begin(), text.end(), kNamed), end; m != end; ++m) topics.insert((*m)[1]);
    }
  }
  return topics;
}

// Every screen's topic is in the help file shipped with the program, including the
// windows that open over a screen (the warning, the propagation window, the stop).
TEST(HelpTopics, EveryScreenHasItsTopic) {
  const HelpFile help = shippedHelp();
  const std::set<std::string> topics = topicsNamedInTheSources();
  // The reading finds each way of naming a topic, in both programs.
  for (const char* known : {"main_men", "fixdetl", "ampmwin", "anlsubmn", "showfil"}) EXPECT_TRUE(topics.contains(known)) << known;
  for (const std::string& topic : topics) {
    ASSERT_NE(help.topic(topic), nullptr) << topic;
    EXPECT_GT(help.topic(topic)->size(), 2u) << topic;
  }
}

// Every line of every topic fits the help window as written, so none is broken where the
// writer did not mean it to be.
TEST(HelpTopics, EveryLineFitsTheHelpWindow) {
  const HelpFile help = shippedHelp();
  EXPECT_EQ(help.linesWiderThan(kHelpTextWidth), std::vector<std::string>{});
  // The check itself finds a line one character too wide.
  const HelpFile tooWide = HelpFile::parse("[wide]\n" + std::string(kHelpTextWidth + 1, 'x') + "\n");
  EXPECT_EQ(tooWide.linesWiderThan(kHelpTextWidth).size(), 1u);
}

}  // namespace
}  // namespace korv::log
