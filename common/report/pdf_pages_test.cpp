#include "common/report/pdf_pages.h"

#include <gtest/gtest.h>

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
  report.print({"\xC9\xCD\xCD\xCD\xBB  Trip Results Report", "\xBA OK \xBA  Walleye 12 caught", "\xC8\xCD\xCD\xCD\xBC"});
  report.eject();
  report.print({"Page two: remarks"});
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
