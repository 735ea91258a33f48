/*
 * Runs the main menu bar and its pull-downs, and starts the screen the user chooses. Each menu is
 * a layout built for the current program run, with a lambda on nearly every item, and a Menu works
 * through it until it is left. A choice is carried out inside that run, so control comes back to
 * the menu that opened it. The bar opens the utility menu, which opens file maintenance, so up to
 * three runs are nested.
 */
#include "common/forms/menu.h"
#include "common/shell/splash_screen.h"
#include "log/procedures.h"

namespace korv::log {
namespace {

constexpr Attr kInside = colours(1, 7);
constexpr Attr kFrame = colours(15, 7);

// Hands over to the analysis program; returns only when it cannot be started.
void handOverToAnalysis(LogProgram& program) {
  Screen& screen = program.rt.screen();
  const Rect notice{24, 1, 1, kScreenCols};
  // Saved before the notice covers row 24, so that when chain() comes back the row is restored and
  // no loading message stays under the menu.
  const std::vector<Cell> under = screen.save(notice);
  LOADING_PW(program.rt);
  program.rt.chain("korvan2");
  screen.restore(notice, under);
}

MenuLayout mainLayout(LogProgram& program) {
  return {
      .window = {.row = 2, .col = 4, .rows = 4, .cols = 75, .inside = kInside, .frameAttr = kFrame},
      .texts = {{1, 33, "◄", kFrame}, {1, 34, "MAIN MENU", colours(4, 7)}, {1, 43, "►", kFrame}},
      .items = {{2, 3, " Fishing Log ", [&program] { TRPL_UPD_TBL(program); }},
                {2, 19, " Travel Log ", [&program] { LOC_TABLE(program); }},
                {2, 35, " Utilities ", [&program] { UTIL_MENU(program); }},
                {2, 48, " Summary Analysis ", [&program] { handOverToAnalysis(program); }},
                {2, 67, " Quit ", nullptr, true}},
      .horizontal = true,
      .itemAttr = kInside,
      .helpTopic = "main_men",
  };
}

MenuLayout utilityLayout(LogProgram& program) {
  return {
      .window = {.row = 4, .col = 36, .rows = 9, .cols = 23, .inside = kInside, .frameAttr = kFrame},
      .items = {{3, 3, " File Maintenance ", [&program] { FILE_SUB_MNU(program); }},
                {5, 3, " Blank Trip Forms ", [&program] { BLANK_FORMS(program); }},
                {7, 3, " File Backup ", [&program] { FILE_BACKUP(program); }}},
      .itemAttr = kInside,
      .helpTopic = "utilmnu",
  };
}

// Columns 23 to 38 overlap the utility window, at 36 to 58, by only three, so its entries stay in
// view.
MenuLayout fileMaintenanceLayout(LogProgram& program) {
  return {
      .window = {.row = 6, .col = 23, .rows = 12, .cols = 16, .inside = kInside, .frameAttr = kFrame},
      .items = {{3, 4, " Fish ", [&program] { return FIND_FISH(program, Request::None); }},
                {5, 4, " Bait ", [&program] { return BAIT_TABLE(program, Request::None); }},
                {7, 4, " Tackle ", [&program] { return TACKLE_TABLE(program, Request::None); }},
                {9, 4, " Methods ", [&program] { return METHOD_TABLE(program, Request::None); }}},
      .itemAttr = kInside,
      .helpTopic = "filsubmn",
  };
}

}  // namespace

// MAIN alerts no keys: only " Quit " and " Summary Analysis " lead out of it.
void MAIN(LogProgram& program) {
  const MenuLayout layout = mainLayout(program);
  Menu(program.rt, layout).run(false);
}

// Unlike the bar, this menu passes true to run(), which lets Esc and Ctrl+Esc close it.
void UTIL_MENU(LogProgram& program) {
  const MenuLayout layout = utilityLayout(program);
  Menu(program.rt, layout).run(true);
}

void FILE_SUB_MNU(LogProgram& program) {
  const MenuLayout layout = fileMaintenanceLayout(program);
  Menu(program.rt, layout).run(true);
}

}  // namespace korv::log
