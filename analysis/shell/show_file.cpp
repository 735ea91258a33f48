// The report viewer: a report file on the whole screen, paged, scrolled sideways, searched
// and jumped in through the text viewer's block; and the routing that shows the summary
// there and deletes its temporary file afterwards.
#include "analysis/procedures.h"
#include "analysis/shell/text_viewer.h"
#include "common/forms/form_screen.h"
#include "common/forms/paging.h"
#include "common/values/picture.h"
#include "common/values/problem.h"
#include "common/values/text.h"

namespace korv::analysis {
namespace {

// Shows a report by passing one ViewBlock back and forth between the key loop and a TextViewer.
// The loop turns a key into a command, puts it in the block and calls the viewer, which moves the
// position, draws the text and writes the resulting line, column and last top line back for the
// status row and the next key. The open command has to come first, and the loop ends after the end
// command or an error. The search and jump forms only fill in values for the loop, which copies
// them to the block once the form is accepted.
constexpr Attr kStatus = colours(11, 1);
constexpr Attr kStatusKeys = colours(14, 1);
constexpr int kStatusRow = 24;

// GET_SEARCH: the text to look for and whether letter case counts; false when left with Esc.
bool GET_SEARCH(AnalysisProgram& program, FixedString<50>& text, int16_t& caseSensitive) {
  enum Field { kText, kCase };
  // The form edits the flag as one of its two choice words, so it is turned into text here and
  // back into 1 or 0 after the form is accepted.
  FixedString<3> answer{caseSensitive == 1 ? "Yes" : "No"};
  const Attr inside = colours(15, 2);
  const FormLayout layout{
      .window = {.rows = 8, .cols = 44, .inside = inside, .frame = FrameStyle::Single, .frameAttr = inside},
      .texts = {{3, 4, "Search for:"}, {5, 4, "Case Sensitive:"}, {5, 23, "/"}, {7, 3, "F1"}, {7, 6, "Help"}},
      .fields = {{.id = kText, .row = 3, .col = 16, .width = 25, .binding = bindText(text), .capacity = 50},
                 {.id = kCase,
                  .kind = FieldKind::Choice,
                  .row = 5,
                  .col = 21,
                  .width = 3,
                  .binding = bindText(answer),
                  .choices = {"No", "Yes"},
                  .choicePlaces = {{5, 21}, {5, 24}}}},
      .helpTopic = "GET_SEAR",
  };
  // Clearing these touches only the caller's copies: SHOW_FILE writes to the block after a true
  // result, so the previous search text survives for Ctrl-N and Ctrl-P.
  if (FormScreen(program.rt, program.GLO, Request::Add, layout, {}).run() == Answer::Left) {
    text = "";
    caseSensitive = 0;
    return false;
  }
  caseSensitive = answer == "Yes" ? 1 : 0;
  return true;
}

// GET_JUMP: the line to go to; false when left with Esc (the line is then unchanged).
bool GET_JUMP(AnalysisProgram& program, int32_t& line) {
  enum Field { kLine };
  // The form edits a separate number, so `line` changes only after the form is accepted.
  double typed = line;
  const Attr inside = colours(15, 2);
  const FormLayout layout{
      .window = {.rows = 5, .cols = 24, .inside = inside, .frame = FrameStyle::Single, .frameAttr = inside},
      .texts = {{3, 4, "Jump to:"}},
      .fields = {{.id = kLine,
                  .row = 3,
                  .col = 13,
                  .width = 6,
                  .binding = bindNumber(typed, Picture::number(6)),
                  .digitsOnly = true,
                  .allowed = "-"}},
      .helpTopic = "GET_JUMP",
  };
  if (FormScreen(program.rt, program.GLO, Request::Add, layout, {}).run() == Answer::Left) return false;
  line = static_cast<int32_t>(typed);
  return true;
}

// The text is centred over a fixed 20 columns, so each status wipes the one before and an empty
// one blanks the field.
void showStatus(Window& screen, std::string_view status) { screen.show(kStatusRow, 30, center(status, 20), colours(11 + 16, 1)); }

}  // namespace

void SHOW_FILE(AnalysisProgram& program, const std::string& name, int /*mode: the whole screen*/) {
  Runtime& rt = program.rt;
  Screen& screen = rt.screen();
  // Remembered because the view hides the cursor; it is put back on the way out.
  const bool cursor = screen.cursorVisible();
  HelpTopic help(rt, "showfil");
  Window page(screen, {.row = 1, .col = 1, .rows = 24, .cols = 80, .inside = colours(0, 7), .frame = FrameStyle::None, .shadow = false});
  page.paint(kStatusRow, 1, 1, 80, kStatus);
  page.show(kStatusRow, 2, "↑↓ →←", kStatusKeys);
  page.show(kStatusRow, 8, "PgUp PgDn Home End", kStatusKeys);
  page.show(kStatusRow, 51, "Line:", kStatusKeys);
  page.show(kStatusRow, 64, "Col:", kStatusKeys);
  page.show(kStatusRow, 72, "Esc=", kStatusKeys);
  page.show(kStatusRow, 76, "Quit", kStatusKeys);
  screen.showCursor(false);
  showStatus(page, "Reading File");
  rt.display();

  ViewBlock block = initialViewBlock();
  block.topRow = 1;
  block.leftCol = 1;
  // One row less than the page, which keeps the viewer's text off the status line in row 24.
  block.rows = 23;
  block.cols = 80;
  // The viewer draws in the colours of the page's own first cell, so the page window must already
  // be on the screen.
  block.textForeground = static_cast<int16_t>(foregroundOf(screen.at(1, 1).attr));
  block.textBackground = static_cast<int16_t>(backgroundOf(screen.at(1, 1).attr));
  setBlockText(block.fileName, name.substr(0, 50));
  setBlockText(block.searchText, "");
  block.caseSensitive = 0;
  block.firstLine = 1;
  block.command = view::kOpen;
  TextViewer viewer(program.dataDirectory);
  Problem error = viewer.call(block, screen);
  FixedString<50> searchText;

  while (!error && block.command != view::kEnd) {
    showStatus(page, "");
    page.show(kStatusRow, 56, Picture::number(6).format(block.currentLine + block.firstLine - 1), kStatus);
    page.show(kStatusRow, 68, Picture::number(3).format(block.currentColumn), kStatus);
    const KeyCode k = rt.getKey();
    std::string status;
    int16_t command = view::kShowCurrent;
    // The paging keys as every paged screen takes them; the viewer moves by lines besides.
    if (const std::optional<PageMove> move = pageMoveOf(k)) {
      // Indexed by the value of PageMove, so the order here must follow that enumeration.
      constexpr int16_t kPaged[] = {view::kPageUp, view::kPageDown, view::kFirstLine, view::kLastPage};
      command = kPaged[static_cast<int>(*move)];
    } else
      switch (k) {
        // The end command still goes through the viewer below, which closes the file; the loop
        // condition then sees it in the block.
        case key::Esc: command = view::kEnd; break;
        case key::Up:
          if (block.currentLine == block.firstLine) continue;
          command = view::kLineUp;
          break;
        case key::Down:
          // Not just equality: a jump may pass the last top line. With 100 lines and 23 rows that
          // line is 79, yet a jump to 90 leaves 90 on top.
          if (block.currentLine >= block.lastTopLine) continue;
          command = view::kLineDown;
          break;
        case key::Left: command = view::kTenLeft; break;
        case key::Right: command = view::kTenRight; break;
        case key::CtrlLeft: command = view::kFullLeft; break;
        case key::CtrlRight: command = view::kFullRight; break;
        case key::ctrl('S'): {
          searchText = blockText(block.searchText);
          int16_t caseSensitive = block.caseSensitive;
          if (!GET_SEARCH(program, searchText, caseSensitive)) continue;
          setBlockText(block.searchText, searchText.clip());
          block.caseSensitive = caseSensitive;
          command = view::kSearch;
          status = "Searching File";
          break;
        }
        case key::ctrl('N'):
          command = view::kSearchNext;
          status = "Searching Forward";
          break;
        case key::ctrl('P'):
          command = view::kSearchPrevious;
          status = "Searching Backward";
          break;
        case key::ctrl('J'): {
          int32_t line = block.currentLine;
          if (!GET_JUMP(program, line)) continue;
          block.currentLine = std::max<int32_t>(line, 1);  // the viewer keeps it within the file
          command = view::kShowCurrent;
          break;
        }
        default: screen.beep(); continue;
      }
    showStatus(page, status);
    // Shown before the call, so that the status is visible while a long search runs.
    rt.display();
    block.command = command;
    error = viewer.call(block, screen);
    showStatus(page, "");
  }

  if (error) {
    Window box(screen, {.row = 7, .col = 18, .rows = 9, .cols = 45, .inside = colours(15, 4), .frameAttr = colours(15, 4)});
    box.show(3, 17, "**");
    box.show(3, 20, "Error **");
    box.show(5, 3, center(error.message(), 40));
    box.show(7, 9, "Press any key to continue...");
    rt.getKey();
  }
  screen.showCursor(cursor);
}

void ROUTE_FILE(AnalysisProgram& program, const std::string& name, int /*route: the screen*/) {
  SHOW_FILE(program, name, 1);
  // The viewer is gone once SHOW_FILE returns, so the file is no longer open or mapped by it. What
  // is deleted is the program's report file, whatever `name` was shown.
  removeFile(program.reportFile()).ignore();  // a file that is not there is no error here
}

}  // namespace korv::analysis
