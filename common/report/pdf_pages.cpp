/*
 * Sets a print job on a grid of fixed cells and writes it through cairo into a replacement file.
 * writePdf splits the job into lines and pages and gives each line that has text to drawLine. That
 * turns each character into a drawn code or 0: box characters go to drawArms, blocks become fills,
 * and the rest gathers into runs of text. The helpers share one cairo context and count on its
 * source colour being black, so whoever changes the colour must set it back. The file is committed
 * only once cairo has finished without error.
 */
#include "common/report/pdf_pages.h"

#include <optional>

#include "common/values/file_replacement.h"
#include "common/values/problem.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <array>
#include <vector>

#include "common/values/cp437.h"
#include "common/values/utf8.h"

namespace korv {
namespace {

constexpr double kPageWidth = 612;  // Letter, in points
constexpr double kPageHeight = 792;
constexpr int kColumns = 80;
constexpr int kLinesPerPage = 66;
constexpr double kFontSize = 9.5;
constexpr double kCellWidth = kFontSize * 0.6021;  // DejaVu Sans Mono's advance
constexpr double kLineHeight = 11.2;
// The grid is centred on the paper: 80 cells of about 5.72 points take 457.6, leaving 77.2 on
// either side; 66 lines of 11.2 take 739.2, leaving 26.4 above and below.
constexpr double kLeft = (kPageWidth - kColumns * kCellWidth) / 2;
constexpr double kTop = (kPageHeight - kLinesPerPage * kLineHeight) / 2;

// The arms of a box-drawing character: up, down, left, right; 0 none, 1 single, 2 double.
struct Arms {
  uint8_t up, down, left, right;
};

// Codes 0xB3 to 0xDA all have arms; 0xC9, for example, is {0, 2, 0, 2}, a double corner going down
// and right. Code 0, which marks text, gives no arms and so falls through to the later cases in
// drawLine.
std::optional<Arms> armsOf(uint8_t c) {
  switch (c) {
    case 0xB3: return Arms{1, 1, 0, 0};
    case 0xB4: return Arms{1, 1, 1, 0};
    case 0xB5: return Arms{1, 1, 2, 0};
    case 0xB6: return Arms{2, 2, 1, 0};
    case 0xB7: return Arms{0, 2, 1, 0};
    case 0xB8: return Arms{0, 1, 2, 0};
    case 0xB9: return Arms{2, 2, 2, 0};
    case 0xBA: return Arms{2, 2, 0, 0};
    case 0xBB: return Arms{0, 2, 2, 0};
    case 0xBC: return Arms{2, 0, 2, 0};
    case 0xBD: return Arms{2, 0, 1, 0};
    case 0xBE: return Arms{1, 0, 2, 0};
    case 0xBF: return Arms{0, 1, 1, 0};
    case 0xC0: return Arms{1, 0, 0, 1};
    case 0xC1: return Arms{1, 0, 1, 1};
    case 0xC2: return Arms{0, 1, 1, 1};
    case 0xC3: return Arms{1, 1, 0, 1};
    case 0xC4: return Arms{0, 0, 1, 1};
    case 0xC5: return Arms{1, 1, 1, 1};
    case 0xC6: return Arms{1, 1, 0, 2};
    case 0xC7: return Arms{2, 2, 0, 1};
    case 0xC8: return Arms{2, 0, 0, 2};
    case 0xC9: return Arms{0, 2, 0, 2};
    case 0xCA: return Arms{2, 0, 2, 2};
    case 0xCB: return Arms{0, 2, 2, 2};
    case 0xCC: return Arms{2, 2, 0, 2};
    case 0xCD: return Arms{0, 0, 2, 2};
    case 0xCE: return Arms{2, 2, 2, 2};
    case 0xCF: return Arms{1, 0, 2, 2};
    case 0xD0: return Arms{2, 0, 1, 1};
    case 0xD1: return Arms{0, 1, 2, 2};
    case 0xD2: return Arms{0, 2, 1, 1};
    case 0xD3: return Arms{2, 0, 0, 1};
    case 0xD4: return Arms{1, 0, 0, 2};
    case 0xD5: return Arms{0, 1, 0, 2};
    case 0xD6: return Arms{0, 2, 0, 1};
    case 0xD7: return Arms{2, 2, 1, 1};
    case 0xD8: return Arms{1, 1, 2, 2};
    case 0xD9: return Arms{1, 0, 1, 0};
    case 0xDA: return Arms{0, 1, 0, 1};
    default: return {};
  }
}

// Each arm runs from the edge of the cell to its centre, so arms of neighbouring cells meet at the
// shared edge. The segments only build up a path, which the single stroke at the end draws and
// clears.
void drawArms(cairo_t* cr, double x, double y, const Arms& arms) {
  const double cx = x + kCellWidth / 2;
  const double cy = y + kLineHeight / 2;
  const double gap = 1.2;  // between the two lines of a double arm
  auto segment = [&](double x1, double y1, double x2, double y2) {
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
  };
  auto vertical = [&](uint8_t kind, double from, double to) {
    if (kind == 1) segment(cx, from, cx, to);
    if (kind == 2) {
      segment(cx - gap, from, cx - gap, to);
      segment(cx + gap, from, cx + gap, to);
    }
  };
  auto horizontal = [&](uint8_t kind, double from, double to) {
    if (kind == 1) segment(from, cy, to, cy);
    if (kind == 2) {
      segment(from, cy - gap, to, cy - gap);
      segment(from, cy + gap, to, cy + gap);
    }
  };
  // Arms reach the centre, a little past it, so that corners and tees close.
  const double reachX = arms.left == 2 || arms.right == 2 ? gap : 0;
  // The overreach of an arm depends on the arms that cross it: upright arms go past the centre by
  // reachX when a sideways arm is double, and sideways arms by reachY when an upright one is. For
  // 0xC9 both are 1.2, so the outer lines meet at (cx - 1.2, cy - 1.2).
  const double reachY = arms.up == 2 || arms.down == 2 ? gap : 0;
  vertical(arms.up, y, cy + reachX);
  vertical(arms.down, cy - reachX, y + kLineHeight);
  horizontal(arms.left, x, cx + reachY);
  horizontal(arms.right, cx - reachY, x + kCellWidth);
  cairo_set_line_width(cr, 0.6);
  cairo_stroke(cr);
}

// Shading and blocks as fills; false for any other character.
bool drawBlock(cairo_t* cr, double x, double y, uint8_t c) {
  double gray = 0, fx = x, fy = y, fw = kCellWidth, fh = kLineHeight;
  switch (c) {
    case 0xB0: gray = 0.25; break;
    case 0xB1: gray = 0.5; break;
    case 0xB2: gray = 0.75; break;
    case 0xDB: gray = 1; break;
    case 0xDC: gray = 1, fy = y + kLineHeight / 2, fh = kLineHeight / 2; break;
    case 0xDF: gray = 1, fh = kLineHeight / 2; break;
    case 0xDD: gray = 1, fw = kCellWidth / 2; break;
    case 0xDE: gray = 1, fx = x + kCellWidth / 2, fw = kCellWidth / 2; break;
    default: return false;
  }
  // gray is the share of ink, while cairo takes 1 as white: 0xB0 with 0.25 is filled at 0.75.
  cairo_set_source_rgb(cr, 1 - gray, 1 - gray, 1 - gray);
  cairo_rectangle(cr, fx, fy, fw, fh);
  cairo_fill(cr);
  // Back to black, because text, arms and bars are drawn without setting a colour of their own.
  cairo_set_source_rgb(cr, 0, 0, 0);
  return true;
}

// One line of the page: runs of ordinary characters as text, the rest drawn.
// The code page 437 number of a box-drawing or block character, drawn as lines and fills;
// 0 for any other character, set as text.
uint8_t drawnCode(char32_t ch) {
  // Box-drawing, block and geometric characters lie in this range, so other text skips the code
  // page lookup.
  if (ch < 0x2500 || ch > 0x25FF) return 0;
  const std::optional<uint8_t> code = cp437::fromUnicode(ch);
  // The range has to be checked again by code: a black square, U+25A0, is 0xFE in code page 437
  // and stays text.
  return code && *code >= 0xB0 && *code <= 0xDF ? *code : 0;
}

// line and chars have one entry for each character, so col indexes both and is also the cell on
// the page. A run is flushed before col moves past a drawn cell, which keeps text after a frame in
// its own column whatever width the font gave the text before it.
void drawLine(cairo_t* cr, std::string_view utf8Line, int row) {
  const std::u32string chars = utf8::toU32(utf8Line);
  std::vector<uint8_t> line;  // drawn codes, 0 for text
  for (const char32_t ch : chars) line.push_back(drawnCode(ch));
  const double y = kTop + row * kLineHeight;
  std::string run;
  int runStart = 0;
  auto flush = [&] {
    if (run.empty()) return;
    // cairo places text by its baseline, here 0.78 of the way down the line, about 8.7 of 11.2
    // points.
    cairo_move_to(cr, kLeft + runStart * kCellWidth, y + kLineHeight * 0.78);
    cairo_show_text(cr, run.c_str());
    run.clear();
  };
  for (int col = 0; col < static_cast<int>(line.size()); ++col) {
    const auto c = static_cast<uint8_t>(line[static_cast<size_t>(col)]);
    const double x = kLeft + col * kCellWidth;
    if (auto arms = armsOf(c)) {
      flush();
      drawArms(cr, x, y, *arms);
      continue;
    }
    if (c == 0xDB || c == 0xDC) {  // a run of full or lower half blocks (a bar), with a half block at its end, as one shape
      flush();
      int end = col;
      while (end < static_cast<int>(line.size()) && static_cast<uint8_t>(line[static_cast<size_t>(end)]) == c) ++end;
      // Six full blocks and a left half block give 6.5 cells, about 37.2 points, in one rectangle.
      // Filled one by one, neighbouring cells could show fine seams where their edges are
      // smoothed.
      double width = (end - col) * kCellWidth;
      if (c == 0xDB && end < static_cast<int>(line.size()) && static_cast<uint8_t>(line[static_cast<size_t>(end)]) == 0xDD) {
        width += kCellWidth / 2;
        ++end;
      }
      // Lower half blocks start halfway down, so bars on neighbouring lines keep 5.6 points of
      // paper between them.
      const double top = c == 0xDB ? y : y + kLineHeight / 2;
      cairo_rectangle(cr, x, top, width, y + kLineHeight - top);
      cairo_fill(cr);
      // The loop's own ++col then lands on end, the first cell after the bar.
      col = end - 1;
      continue;
    }
    if (c >= 0xB0 && drawBlock(cr, x, y, c)) {
      flush();
      continue;
    }
    if (run.empty()) runStart = col;
    const char32_t ch = chars[static_cast<size_t>(col)];
    // A control character such as a tab takes one blank cell, so the columns after it stay in
    // place.
    if (ch < 32) {
      run += ' ';
    } else {
      utf8::append(run, ch);
    }
  }
  flush();
}

}  // namespace

Problem writePdf(std::string_view job, const std::filesystem::path& file) {
  OrProblem<FileReplacement> pdf = FileReplacement::begin(file);
  if (!pdf) return pdf.problem();
  // A lambda without captures converts to the plain function pointer cairo wants; the file comes
  // in through the first argument. pdf must outlive the surface, which still writes when it is
  // finished.
  const cairo_write_func_t writeTo = [](void* replacement, const unsigned char* data, unsigned int length) {
    static_cast<FileReplacement*>(replacement)->write({reinterpret_cast<const char*>(data), length});
    return CAIRO_STATUS_SUCCESS;
  };
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(writeTo, &*pdf, kPageWidth, kPageHeight);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    const std::string why = cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    return Problem(why);
  }
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, kFontSize);
  cairo_set_source_rgb(cr, 0, 0, 0);

  int row = 0;
  bool pageHasInk = false;
  size_t start = 0;
  // Font, size and colour belong to cr and last across pages, so only the counters start again.
  auto newPage = [&] {
    cairo_show_page(cr);
    row = 0;
    pageHasInk = false;
  };
  // The test is <= so that text after the last line end is taken too. When the job ends in a line
  // feed this adds one empty pass: after exactly 66 lines it closes the full page, and pageHasInk
  // is then false, so no second page follows.
  while (start <= job.size()) {
    size_t end = job.find_first_of("\n\f", start);
    if (end == std::string_view::npos) end = job.size();
    std::string line;
    for (char c : job.substr(start, end - start)) {
      // Carriage returns are dropped, so a line holding nothing else counts as empty and leaves no
      // ink.
      if (c != '\r') line += c;
    }
    if (row == kLinesPerPage) newPage();  // a page longer than the paper goes on over
    if (!line.empty()) {
      drawLine(cr, line, row);
      pageHasInk = true;
    }
    if (end < job.size() && job[end] == '\f') {
      // A form feed closes the page even when nothing was drawn on it, so two in a row give a
      // blank page.
      newPage();
    } else {
      ++row;
    }
    start = end + 1;
  }
  // The last page is shown only if something was drawn, so a job that ends in a form feed gets no
  // empty page after it.
  if (pageHasInk) cairo_show_page(cr);
  cairo_destroy(cr);
  // Finishing writes the rest of the PDF through writeTo, so the status is read after it, and the
  // commit has to wait for both.
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) return Problem(std::string(cairo_status_to_string(status)));
  return pdf->commit();
}

}  // namespace korv
