// SHOWTEXT, the text viewer behind the view block: it shows a text file in a window of the
// screen and pages, scrolls sideways, searches and jumps in it.
//
// The file is mapped, not read: the viewer keeps the start of every 64th line, so a line is
// found by one look-up and a short scan. The lines are counted as far as they are needed
// (the window and two pages beyond it, a line jumped to, a text found) and to the end only
// when the end is asked for, so a file of any size shows its first page at once. Lines end
// at a line feed; carriage returns are not shown. A file of more than kMaxLines lines is
// shown up to there, followed by the premature-end line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "analysis/shell/view_block.h"
#include "common/screen/screen.h"
#include "common/values/problem.h"

namespace korv::analysis {

class TextViewer {
 public:
  static constexpr int64_t kMaxLines = 50'000'000;

  // Relative file names are found in `directory` (the data directory the program works in);
  // a file of more than `maxLines` lines is shown up to there.
  explicit TextViewer(std::filesystem::path directory = {}, int64_t maxLines = kMaxLines)
      : directory_(std::move(directory)), maxLines_(maxLines) {}
  ~TextViewer();
  TextViewer(const TextViewer&) = delete;
  TextViewer& operator=(const TextViewer&) = delete;

  // SHOWTEXT: carries out the block's command and draws the window; the error text when the
  // call failed (the view is then over).
  Problem call(ViewBlock& block, Screen& screen);

  // The line (1-based) where the last search found its text; 0 when it found nothing.
  int64_t foundLine() const { return found_; }

 private:
  Problem open(ViewBlock& block);
  void close();
  // The index grown until it holds line `number` (or the end), and past byte `offset`.
  void countLinesTo(int64_t number);
  void countLinesPast(size_t offset);
  void countAllLines() { countLinesTo(maxLines_); }
  bool countedAll() const { return countedTo_ >= size_ || premature_; }
  int longest();                                // the longest line, in columns (counts every line)
  std::string_view line(int64_t number) const;  // 1-based, within the lines counted
  int64_t lineAt(size_t offset) const;          // the line holding a counted byte of the file
  size_t lineStart(int64_t number) const;
  bool search(ViewBlock& block, int64_t from, bool forward);
  void draw(const ViewBlock& block, Screen& screen) const;
  void settle(ViewBlock& block);  // positions kept within the file

  std::filesystem::path directory_;
  int64_t maxLines_;
  int fd_ = -1;
  const char* data_ = nullptr;
  size_t size_ = 0;
  std::vector<size_t> every64th_;  // the start of lines 1, 65, 129 ...
  int64_t lines_ = 0;              // lines counted so far
  size_t countedTo_ = 0;           // where the next line to count starts
  bool premature_ = false;
  int longest_ = 0;  // of the lines counted
  int64_t found_ = 0;
  size_t foundColumn_ = 0;
  size_t foundLength_ = 0;
};

}  // namespace korv::analysis
