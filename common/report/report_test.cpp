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
  Report report({.pageLength = 0,
                 .header = [](int page) { return ReportSection{"Page " + std::to_string(page)}; },
                 .footer = {}});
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
  EXPECT_EQ(report.bytes(), "H1\r\n\ra\n\rb\r\n\r\n\rF1\r\n\rH2\r\n\rc\n\rd\r\n\re\r\n\rF2\r\n\r");
  EXPECT_EQ(report.page(), 2);
  EXPECT_EQ(report.line(), 5);
  EXPECT_EQ(report.bytes().find('\f'), std::string::npos);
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
  EXPECT_EQ(toFile.deliver("first\r\n"), std::nullopt);
  EXPECT_EQ(toFile.deliver("second\r\n"), std::nullopt);
  EXPECT_EQ(readAll(dir / "printed.txt"), "first\r\nsecond\r\n");

  const Printer command("cat > " + (dir / "piped.txt").string());
  EXPECT_EQ(command.deliver("job"), std::nullopt);
  EXPECT_EQ(readAll(dir / "piped.txt"), "job");

  EXPECT_EQ(Printer("exit 3").deliver("job"), "PRINTER REFUSED THE JOB (3)");
  EXPECT_EQ(Printer("no-such-printer-command-here").deliver("job"), "PRINTER COMMAND NOT FOUND");
  EXPECT_EQ(Printer(">>" + (dir / "missing" / "x.txt").string()).deliver("job").value_or("").rfind("CANNOT OPEN", 0), 0u);
  EXPECT_EQ(Printer("true").deliver(std::string(1 << 20, 'x')).value_or("").empty(), false);  // took none of it
}

}  // namespace
}  // namespace korv
