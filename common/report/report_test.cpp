#include "common/report/report.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/temp_dir.h"

namespace korv {
namespace {

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(Report, SectionsUseLfCrInsideAndCrLfCrAtTheirEnd) {
  Report report({.pageLength = 0, .header = [](int page) { return ReportSection{"Page " + std::to_string(page)}; }, .footer = {}});
  report.open();
  report.print({"one", "two"});
  report.print({"\f"});
  report.close();
  EXPECT_EQ(report.bytes(), "Page 1\r\n\rone\n\rtwo\r\n\r\f\r\n\r");
  EXPECT_EQ(report.page(), 1);
  EXPECT_EQ(report.line(), 5);
}

TEST(Report, PagesBreakWhenTheSectionWouldPassThePageLength) {
  Report report({.pageLength = 3,
                 .header = [](int page) { return ReportSection{"H" + std::to_string(page)}; },
                 .footer = [](int page) { return ReportSection{"F" + std::to_string(page)}; }});
  report.open();
  report.print({"a", "b"});
  report.print({"c", "d"});  // 2 + 2 > 3: footer after one blank line, then page 2
  report.print({"e"});
  report.close();
  // The page the next header follows is ejected: on paper every header starts a sheet.
  EXPECT_EQ(report.bytes(), "H1\r\n\ra\n\rb\r\n\r\n\rF1\r\n\r\r\n\r\f\rH2\r\n\rc\n\rd\r\n\re\r\n\rF2\r\n\r");
  EXPECT_EQ(report.page(), 2);
  EXPECT_EQ(report.line(), 5);

  // Text for the screen has its headers and no ejects.
  Report shown({.pageLength = 3, .header = [](int page) { return ReportSection{"H" + std::to_string(page)}; }, .ejectBetweenPages = false});
  shown.open();
  shown.print({"a", "b"});
  shown.print({"c", "d"});
  EXPECT_EQ(shown.bytes(), "H1\r\n\ra\n\rb\r\n\r\r\n\rH2\r\n\rc\n\rd\r\n\r");
}

TEST(Report, NoPagingWithPageLengthZeroAndNoFooterWithoutOne) {
  Report report({});
  report.open();
  for (int i = 0; i < 100; ++i) report.print({"x"});
  report.close();
  EXPECT_EQ(report.page(), 1);
  EXPECT_EQ(report.bytes().size(), 100u * 4);
}

TEST(Printer, SettingAppendsToAFileOrPipesToACommand) {
  testing::TempDir dir;
  const Printer toFile(">>" + (dir / "printed.txt").string());
  EXPECT_EQ(toFile.deliver("first\r\n").message(), "");
  EXPECT_EQ(toFile.deliver("second\r\n").message(), "");
  EXPECT_EQ(readAll(dir / "printed.txt"), "first\nsecond\n");

  const Printer command("cat > " + (dir / "piped.txt").string());
  EXPECT_EQ(command.deliver("job").message(), "");
  EXPECT_EQ(readAll(dir / "piped.txt"), "job");

  EXPECT_EQ(Printer("exit 3").deliver("job").message(), "PRINTER REFUSED THE JOB (3)");
  EXPECT_EQ(Printer("no-such-printer-command-here").deliver("job").message(), "PRINTER COMMAND NOT FOUND");
  EXPECT_EQ(Printer(">>" + (dir / "missing" / "x.txt").string()).deliver("job").message().rfind("CANNOT OPEN", 0), 0u);
  EXPECT_EQ(Printer("true").deliver(std::string(1 << 20, 'x')).message().empty(), false);  // took none of it
}

// What reaches the spooler, a command or a file reads as UTF-8 text on any Unix system: rules
// and frames as box-drawing characters, accented letters as themselves, a line feed alone at
// each line's end, form feeds kept. raw: gives a PC printer code page 437 and the job's line
// ends, a letter the code page lacks as its nearest ASCII.
TEST(Printer, JobsGoOutAsUnixTextUnlessRawIsAsked) {
  testing::TempDir dir;
  const std::string job = "╔═╗ Walleye été Ørret\n\r──\r\n\r\f░next page\r\n\r";
  const std::string text = "╔═╗ Walleye été Ørret\n──\n\f░next page\n";
  const std::string pcBytes = "\xC9\xCD\xBB Walleye \x82t\x82 Orret\n\r\xC4\xC4\r\n\r\f\xB0next page\r\n\r";
  struct Case {
    std::string setting;
    std::filesystem::path file;
    std::string expected;
  };
  const Case cases[] = {
      {">>" + (dir / "a.txt").string(), dir / "a.txt", text},
      {"cat > " + (dir / "b.txt").string(), dir / "b.txt", text},
      {"raw:>>" + (dir / "c.txt").string(), dir / "c.txt", pcBytes},
      {"raw:cat > " + (dir / "d.txt").string(), dir / "d.txt", pcBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    int nearest = 0;
    EXPECT_EQ(Printer(c.setting).deliver(job, "report", &nearest).message(), "");
    EXPECT_EQ(readAll(c.file), c.expected);
    EXPECT_EQ(nearest, c.setting.starts_with("raw:") ? 1 : 0);
  }
}

}  // namespace
}  // namespace korv
