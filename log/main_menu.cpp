#include <array>

#include "common/forms/menu.h"
#include "common/shell/splash_screen.h"
#include "log/procedures.h"

namespace korv::log {
namespace {

constexpr Attr kInside = colours(1, 7);
constexpr Attr kFrame = colours(15, 7);

const MenuLayout& mainLayout() {
  static const MenuLayout layout{
      .window = {.row = 2, .col = 4, .rows = 4, .cols = 75, .inside = kInside, .frameAttr = kFrame},
      .texts = {{1, 33, "\x11", kFrame}, {1, 34, "MAIN MENU", colours(4, 7)}, {1, 43, "\x10", kFrame}},
      .items = {{2, 3, " Fishing Log "},
                {2, 19, " Travel Log "},
                {2, 35, " Utilities "},
                {2, 48, " Summary Analysis "},
                {2, 67, " Quit "}},
      .horizontal = true,
      .itemAttr = kInside,
      .helpTopic = "main_men",
  };
  return layout;
}

const MenuLayout& utilityLayout() {
  static const MenuLayout layout{
      .window = {.row = 4, .col = 36, .rows = 9, .cols = 23, .inside = kInside, .frameAttr = kFrame},
      .items = {{3, 3, " File Maintenance "}, {5, 3, " Blank Trip Forms "}, {7, 3, " File Backup "}},
      .itemAttr = kInside,
      .helpTopic = "utilmnu",
  };
  return layout;
}

const MenuLayout& fileMaintenanceLayout() {
  static const MenuLayout layout{
      .window = {.row = 6, .col = 23, .rows = 12, .cols = 16, .inside = kInside, .frameAttr = kFrame},
      .items = {{3, 4, " Fish "}, {5, 4, " Bait "}, {7, 4, " Tackle "}, {9, 4, " Methods "}},
      .itemAttr = kInside,
      .helpTopic = "filsubmn",
  };
  return layout;
}

// Hands over to the analysis program; returns only when it cannot be started.
void handOverToAnalysis(LogProgram& program) {
  Screen& screen = program.rt.screen();
  const Rect notice{24, 1, 1, kScreenCols};
  const std::vector<Cell> under = screen.save(notice);
  LOADING_PW(program.rt);
  program.rt.chain("korvan2");
  screen.restore(notice, under);
}

// A pull-down menu: Esc and Ctrl+Esc go back, Ctrl+Enter chooses the highlighted item.
template <typename Act>
void runPullDown(LogProgram& program, const MenuLayout& layout, Act act) {
  static constexpr std::array<KeyCode, 3> kAlerted = {key::CtrlEsc, key::CtrlEnter, key::Esc};
  Menu menu(program.rt, layout);
  for (;;) {
    KeyCode pressed = key::None;
    int choice = menu.choose(kAlerted, pressed);
    if (pressed == key::Esc || pressed == key::CtrlEsc) return;
    if (pressed == key::CtrlEnter) choice = menu.highlighted();
    act(choice);
  }
}

}  // namespace

void MAIN(LogProgram& program) {
  Menu menu(program.rt, mainLayout());
  for (;;) {
    KeyCode pressed = key::None;
    switch (menu.choose({}, pressed)) {
      case 1: TRPL_UPD_TBL(program); break;
      case 2: LOC_TABLE(program); break;
      case 3: UTIL_MENU(program); break;
      case 4: handOverToAnalysis(program); break;
      case 5: return;
      default: break;
    }
  }
}

void UTIL_MENU(LogProgram& program) {
  runPullDown(program, utilityLayout(), [&](int choice) {
    if (choice == 1) FILE_SUB_MNU(program);
    if (choice == 2) BLANK_FORMS(program);
    if (choice == 3) FILE_BACKUP(program);
  });
}

void FILE_SUB_MNU(LogProgram& program) {
  runPullDown(program, fileMaintenanceLayout(), [&](int choice) {
    if (choice == 1) FIND_FISH(program);
    if (choice == 2) BAIT_TABLE(program);
    if (choice == 3) TACKLE_TABLE(program);
    if (choice == 4) METHOD_TABLE(program);
  });
}

void ACCOM_TBL(LogProgram&) {}
void LOC_RPT(LogProgram&) {}
void TRIP_DTL_TBL(LogProgram&) {}
void TRIP_REM_FRM(LogProgram&) {}
void PATT_TBL(LogProgram&) {}
void TRIP_RPT(LogProgram&) {}
void BLANK_FORMS(LogProgram&) {}
void FILE_BACKUP(LogProgram&) {}

}  // namespace korv::log
