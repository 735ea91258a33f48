#include <gtest/gtest.h>

#include "common/ui/help_file.h"

namespace korv::log {
namespace {

// Every screen's topic is in the help file shipped with the program.
TEST(HelpTopics, EveryScreenHasItsTopic) {
  const auto help = HelpFile::load(std::filesystem::path(KORV_SOURCE_DIR) / "data" / "korv.hlp");
  ASSERT_TRUE(help);
  for (const char* topic : {"main_men", "utilmnu", "filsubmn", "findfish", "updfishf", "baittbl", "baitfrm", "clrtbl",
                            "clrfrm", "methtbl", "methfrm", "tacktbl", "tackfrm", "loctbl", "findloc", "locupfrm", "setloran",
                            "areatbl", "areafrm", "trplupdt", "tripfrm"}) {
    ASSERT_NE(help->topic(topic), nullptr) << topic;
    EXPECT_GT(help->topic(topic)->size(), 2u) << topic;
  }
}

}  // namespace
}  // namespace korv::log
