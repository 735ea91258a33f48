// Screens in the colours and words their layouts give: each case opens a screen and looks at
// a text on it.
#include <functional>

#include "log/log_test_fixture.h"
#include "log/procedures.h"
#include "log/trips/propagation.h"

namespace korv::log {
namespace {

struct ScreenColoursTest : LogProgramTest {
  // The colours of the cell `offset` characters into the first place the screen shows `text`.
  std::optional<Attr> attrOf(std::string_view text, int offset = 0) {
    for (int row = 1; row <= kScreenRows; ++row) {
      if (const std::optional<int> col = rt.screen().columnOf(row, text)) return rt.screen().at(row, *col + offset).attr;
    }
    return std::nullopt;
  }
};

TEST_F(ScreenColoursTest, TextsStandInTheirLayoutsColours) {
  f.HDR.clear();
  f.HDR.LOCATION = "Erie";
  f.HDR.DATE = -dayNumber(1994, 6, 2);
  ASSERT_TRUE(f.HDR.add());
  f.LOC.clear();
  f.LOC.NAME = "Erie";
  f.LOC.RADIO = "C";
  ASSERT_TRUE(f.LOC.add());
  struct Case {
    const char* name;
    std::function<void()> open;
    const char* text;
    int offset;
    Attr colour;
  };
  const Case cases[] = {
      {"the remarks, typed black on light grey", [&] { TRIP_REM_FRM(program); }, "Slow morning", 0, colours(0, 7)},
      {"the blank forms' numbers", [&] { HOW_MANY_FRM(program); }, "create 1", 7, colours(0, 7)},
      {"a radio not chosen, yellow", [&] { static_cast<void>(LOC_SETLORAN(program, Request::Change)); }, "VHF", 0, colours(14, 1)},
      {"the blank-item warning, as written", [&] { goesBackToBlankItem(program); }, "be inacurrate.", 0, colours(14, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string_view(c.text) == "Slow morning") console.type("Slow morning");
    console.then([&] {
      const std::optional<Attr> colour = attrOf(c.text, c.offset);
      ASSERT_TRUE(colour) << "not shown";
      EXPECT_EQ(*colour, c.colour);
    });
    console.press(key::CtrlEsc);
    c.open();
  }
}

}  // namespace
}  // namespace korv::log
