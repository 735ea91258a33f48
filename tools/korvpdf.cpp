// korvpdf FILE: sets the print job on its input (UTF-8 text with form feeds) as the
// PDF FILE. The printer setting pdf: runs it, so that only this program loads the drawing
// and font libraries.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "common/report/pdf_pages.h"

int main(int argc, char** argv) {
  ::signal(SIGXFSZ, SIG_IGN);  // a file-size limit fails the write with its error instead of killing
  if (argc != 2) {
    std::fprintf(stderr, "usage: korvpdf FILE < job\n");
    return 2;
  }
  std::cin >> std::noskipws;
  const std::string job{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
  if (const auto failure = korv::writePdf(job, argv[1])) {
    std::fprintf(stderr, "korvpdf: %s: %s\n", argv[1], failure.message().c_str());
    return 1;
  }
  return 0;
}
