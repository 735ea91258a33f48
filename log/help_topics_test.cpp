#include <gtest/gtest.h>

#include "common/ui/help_file.h"

namespace korv::log {
namespace {

HelpFile shippedHelp() {
  auto help = HelpFile::load(std::filesystem::path(KORV_SOURCE_DIR) / "data" / "korv.hlp");
  EXPECT_TRUE(help);
  return help ? *help : HelpFile::parse("");
}

// Every screen's topic is in the help file shipped with the program, including the
// windows that open over a screen (the warning, the propagation window, the stop).
TEST(HelpTopics, EveryScreenHasItsTopic) {
  const HelpFile help = shippedHelp();
  for (const char* topic : {"main_men", "utilmnu", "filsubmn", "findfish", "updfishf", "baittbl", "baitfrm", "clrtbl",
                            "clrfrm", "methtbl", "methfrm", "tacktbl", "tackfrm", "loctbl", "findloc", "locupfrm", "setloran",
                            "areatbl", "areafrm", "trplupdt", "tripfrm", "warndisp", "fixdetl", "progstop", "ampmwin", "trpdtltb", "trpdtlfr", "trpremfm",
                            "remwarn", "patttbl", "pattfrm",
                            // the analysis program's
                            "anlsubmn", "norecord", "selctloc", "setparam", "setrange", "setseas", "setfish", "setseasn",
                            "besttime", "bestmeth", "bestbait", "bestarea", "bestpatt", "showfil", "GET_SEAR", "GET_JUMP",
                            "prtopt", "hdrdtlfm", "hdrfrm", "dtldsptb", "dtlfrm", "remdisp", "accomtbl", "accupfrm", "howmany", "fileback", "filebak2", "cfgfrm"}) {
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
