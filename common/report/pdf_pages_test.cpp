#include "common/report/pdf_pages.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include <fstream>
#include <sstream>

#include "common/report/printer.h"
#include "common/report/report.h"
#include "tests/support/temp_dir.h"

namespace korv {
namespace {

std::string run(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  if (pipe != nullptr) ::pclose(pipe);
  return out;
}

// A framed report of two pages, as the report facility writes it: the PDF has the two pages,
// the text where the report put it, and the frame drawn rather than set as text.
TEST(PdfPages, ReportsBecomePagesAtTheirFormFeeds) {
  korv::testing::TempDir dir;
  Report report({});
  report.open();
  report.print({"╔═══╗  Trip Results Report", "║ OK ║  Walleye 12 caught", "╚═══╝"});
  report.eject();
  report.print({"Page two: remarks", "Île d'Orléans: Ørret, Szczupak łowiony, Štika obecná, Äsche"});
  report.close();
  const std::filesystem::path file = dir.path() / "trip.pdf";
  ASSERT_EQ(writePdf(report.bytes(), file).message(), "");
  EXPECT_EQ(run("pdfinfo '" + file.string() + "' | sed -n 's/^Pages: *//p'"), "2\n");
  const std::string text = run("pdftotext -layout '" + file.string() + "' -");
  EXPECT_NE(text.find("Trip Results Report"), std::string::npos);
  EXPECT_NE(text.find("OK"), std::string::npos) << text;
  EXPECT_NE(text.find("Walleye 12 caught"), std::string::npos);
  EXPECT_EQ(text.find("\xE2\x95\x90"), std::string::npos);  // no ═ set as a character
  EXPECT_NE(text.find("\fPage two: remarks"), std::string::npos);
  EXPECT_NE(text.find("Île d'Orléans: Ørret, Szczupak łowiony, Štika obecná, Äsche"), std::string::npos) << text;
}

// A chart's bar (full blocks and a half block) is one filled rectangle, the axis lines; read
// back from the PDF as SVG shapes by poppler.
TEST(PdfPages, ABarOfBlocksIsOneShape) {
  korv::testing::TempDir dir;
  const std::filesystem::path file = dir.path() / "bar.pdf";
  ASSERT_EQ(writePdf("Hour           │██████▌ 12\r\n               └──┬\r\n", file).message(), "");
  const std::string svg = run("pdftocairo -svg '" + file.string() + "' -");
  size_t fills = 0;
  std::string shape;
  for (size_t at = svg.find("fill-rule:nonzero;fill:rgb(0%,0%,0%)"); at != std::string::npos;
       at = svg.find("fill-rule:nonzero;fill:rgb(0%,0%,0%)", at + 1)) {
    ++fills;
    shape = svg.substr(at, svg.find("/>", at) - at);
  }
  EXPECT_EQ(fills, 1u) << svg;
  // M x0 y0 L x1 y0 ...: six and a half cells wide
  double x0 = 0, y0 = 0, x1 = 0;
  ASSERT_EQ(std::sscanf(shape.c_str() + shape.find("d=\"") + 3, "M %lf %lf L %lf", &x0, &y0, &x1), 3) << shape;
  EXPECT_NEAR((x1 - x0) / 6.5, 9.5 * 0.6021, 0.05);  // a cell: the 9.5-point font's advance
  const std::string text = run("pdftotext -layout '" + file.string() + "' -");
  EXPECT_NE(text.find("Hour"), std::string::npos);
  EXPECT_NE(text.find("12"), std::string::npos);
  EXPECT_EQ(text.find("\xE2\x96\x88"), std::string::npos);  // no block set as a character
}

// Bars of lower half blocks on neighbouring lines (a printed chart) are one shape each, half
// a line high, with a gap between them.
TEST(PdfPages, BarsOnNeighbouringLinesNeverMerge) {
  korv::testing::TempDir dir;
  const std::filesystem::path file = dir.path() / "bars.pdf";
  ASSERT_EQ(writePdf(" 6 AM  │▄▄▄▄ 2.0\r\n 7 AM  │▄▄▄▄▄▄ 3.0\r\n", file).message(), "");
  const std::string svg = run("pdftocairo -svg '" + file.string() + "' -");
  std::vector<std::pair<double, double>> spans;  // each shape's top and bottom
  for (size_t at = svg.find("fill-rule:nonzero;fill:rgb(0%,0%,0%)"); at != std::string::npos;
       at = svg.find("fill-rule:nonzero;fill:rgb(0%,0%,0%)", at + 1)) {
    const std::string shape = svg.substr(at, svg.find("/>", at) - at);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_EQ(std::sscanf(shape.c_str() + shape.find("d=\"") + 3, "M %lf %lf L %lf %lf L %lf %lf", &x0, &y0, &x1, &y1, &x2, &y2), 6)
        << shape;
    spans.emplace_back(std::min(y0, y2), std::max(y0, y2));
  }
  ASSERT_EQ(spans.size(), 2u) << svg;
  std::sort(spans.begin(), spans.end());
  EXPECT_GT(spans[1].first - spans[0].second, 1.0);  // points of paper between them
}

// A PDF never takes the place of a device, whoever asks (as root, a device node would be
// replaced by a rename).
TEST(PdfPages, ADeviceIsNoPlaceForAPdf) {
  EXPECT_NE(writePdf("text\r\n", "/dev/null").message().find("a device"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(::stat("/dev/null", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(PdfPages, APrinterSettingOfADirectoryGivesAFileAReport) {
  ::setenv("KORV_PDF_WRITER", KORV_PDF_WRITER_PATH, 1);  // the one built beside this test
  korv::testing::TempDir dir;
  const Printer printer("pdf:" + dir.path().string());
  ASSERT_EQ(printer.deliver("first\r\n", "trip-report").message(), "");
  ASSERT_EQ(printer.deliver("second\r\n", "trip-report").message(), "");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename().string());
  ASSERT_EQ(names.size(), 2u);
  for (const std::string& name : names) {
    EXPECT_TRUE(name.starts_with("trip-report-")) << name;
    EXPECT_TRUE(name.ends_with(".pdf")) << name;
  }
  // A file named: replaced by each job.
  const Printer one("pdf:" + (dir.path() / "last.pdf").string());
  ASSERT_EQ(one.deliver("only this\r\n", "x").message(), "");
  EXPECT_NE(run("pdftotext '" + (dir.path() / "last.pdf").string() + "' -").find("only this"), std::string::npos);
}

}  // namespace
}  // namespace korv
