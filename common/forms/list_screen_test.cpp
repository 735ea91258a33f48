#include "common/forms/list_screen.h"

#include <gtest/gtest.h>

#include <fstream>

#include "common/records/data_files.h"
#include "common/values/text.h"
#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

namespace korv {
namespace {

using testing::ScriptedConsole;

constexpr int kFirstRow = 3;  // the window sits at (1,1): list rows are screen rows 3 to 6
constexpr int kRows = 4;
constexpr Attr kBar = colours(15, 1);

const ListLayout& testLayout() {
  static const ListLayout layout{
      .window = {.row = 1, .col = 1, .rows = 10, .cols = 30, .shadow = false},
      .firstRow = kFirstRow,
      .rows = kRows,
      .columns = {{MethodsFile::F::METHOD, Picture::text(20), 3}},
      .barCol = 2,
      .barWidth = 22,
      .barAttr = kBar,
      .locator = LocatorLayout{2, 3, 10},
      .helpTopic = "test",
  };
  return layout;
}

struct ListScreenTest : ::testing::Test {
  // Every scripted key was taken: a script the screens stopped reading early proves nothing.
  void TearDown() override { EXPECT_TRUE(console.scriptDone()) << "keys left unread"; }

  void SetUp() override {
    dir.createDataFiles();
    ASSERT_TRUE(MET.open(dir.path()));
  }

  void add(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      MET.clear();
      MET.METHOD = name;
      ASSERT_TRUE(MET.add());
    }
  }

  // The methods on the rows of the page and the row of the bar ("*Name").
  std::string page() {
    std::string shown;
    for (int r = 0; r < kRows; ++r) {
      const std::string text(trim(rt.screen().text(kFirstRow + r, 3, 20)));
      if (text.empty()) continue;
      if (!shown.empty()) shown += ",";
      shown += (rt.screen().at(kFirstRow + r, 2).attr == kBar ? "*" : "") + text;
    }
    return shown;
  }
  // Checks the page when the list asks for its next key.
  void expectPage(std::string expected) {
    console.then([this, expected] { EXPECT_EQ(page(), expected); });
  }

  void runList(ListBehaviour behaviour = {}) {
    if (!behaviour.form) behaviour.form = [this](Request request) { return form(request); };
    ListScreen(rt, MET, MET.METHOD_KEY, Request::None, testLayout(), std::move(behaviour)).browse();
  }
  Answer lookUp() {
    return ListScreen(rt, MET, MET.METHOD_KEY, Request::LookUp, testLayout(), {.form = [this](Request request) { return form(request); }})
        .run();
  }

  testing::TempDir dir;
  MethodsFile MET;
  ManualClock clock;
  ScriptedConsole console{clock};
  Runtime rt{console, clock};
  std::function<Answer(Request)> form = [](Request) { return Answer::Left; };  // the list's form: by default left at once
  std::vector<Request> formActions;
};

TEST_F(ListScreenTest, ScrollsAndPagesAndStaysAtTheEnds) {
  add({"J", "I", "H", "G", "F", "E", "D", "C", "B", "A"});
  expectPage("*A,B,C,D");
  console.press(key::Up);
  expectPage("*A,B,C,D");
  console.press(key::Down).press(key::Down).press(key::Down);
  expectPage("A,B,C,*D");
  console.press(key::Down);
  expectPage("B,C,D,*E");
  console.press(key::PgDn);
  expectPage("F,G,H,*I");
  console.press(key::PgDn);  // one more record only: as far as the file goes
  expectPage("G,H,I,*J");
  console.press(key::PgDn).press(key::Down);
  expectPage("G,H,I,*J");
  console.press(key::PgUp);
  expectPage("C,D,E,*F");
  console.press(key::CtrlPgUp);
  expectPage("*A,B,C,D");
  console.press(key::PgUp).press(key::CtrlPgDn);
  expectPage("G,H,I,*J");
  console.press(key::Up).press(key::Up).press(key::Up).press(key::Up);
  expectPage("*F,G,H,I");
  console.press(key::Esc);
  runList();
  EXPECT_TRUE(console.scriptDone());
  EXPECT_FALSE(console.exhausted());
}

TEST_F(ListScreenTest, LocatorSearchesOnceForAWordTypedQuickly) {
  add({"Alpha", "B", "Bass", "Carp", "Perch", "Pike", "Walleye"});
  console.press('b').press('a', 10);  // within half a second of 'b'
  expectPage("*Bass,Carp,Perch,Pike");
  console.then([&] { EXPECT_EQ(rt.screen().text(2, 3, 10), "ba        "); }).press(key::Esc, 100);
  runList();
  EXPECT_FALSE(console.renderedAt(kFirstRow, "B     "));  // "b" alone was never searched
}

TEST_F(ListScreenTest, LocatorSearchesAgainAfterAPause) {
  add({"Alpha", "B", "Bass", "Carp", "Perch", "Pike", "Walleye"});
  console.press('b').press('a', 100);
  expectPage("*Bass,Carp,Perch,Pike");
  console.press(key::Esc, 100);
  runList();
  EXPECT_TRUE(console.renderedAt(kFirstRow, "B     "));
}

TEST_F(ListScreenTest, LocatorEditingAndBeyondTheLastKey) {
  add({"Alpha", "Bass", "Carp", "Perch", "Pike", "Walleye"});
  console.type("zz");
  expectPage("Carp,Perch,Pike,*Walleye");
  console.press(key::Backspace, 100).press(key::Backspace).type("pi");
  expectPage("Carp,Perch,*Pike,Walleye");  // a short page is filled from before
  console.then([&] { EXPECT_EQ(rt.screen().text(2, 3, 10), "pi        "); });
  console.press(key::Down, 100);  // any other key empties the locator
  console.then([&] { EXPECT_EQ(rt.screen().text(2, 3, 10), std::string(10, ' ')); });
  console.type("abcdefghijkl");  // wider than the locator: the rest is ignored
  console.then([&] { EXPECT_EQ(rt.screen().text(2, 3, 10), "abcdefghij"); });
  console.press(key::Esc, 100);
  runList();
  EXPECT_FALSE(console.exhausted());
}

TEST_F(ListScreenTest, LookUpOpensOnTheBuffersRecordAndEnterChoosesIt) {
  add({"Alpha", "Bass", "Carp", "Perch", "Pike", "Walleye"});
  MET.METHOD = "Perch";
  ASSERT_TRUE(MET.get(MET.METHOD_KEY));
  expectPage("Carp,*Perch,Pike,Walleye");
  console.press(key::Down).press(key::Enter);
  EXPECT_EQ(lookUp(), Answer::Done);
  EXPECT_EQ(MET.METHOD.clip(), "Pike");

  // A buffer that holds no record read from the file: the first key not less than it.
  MET.clear();
  MET.METHOD = "bz";
  expectPage("*Carp,Perch,Pike,Walleye");
  console.press(key::Esc);
  EXPECT_EQ(lookUp(), Answer::Left);  // nothing chosen

  // Ctrl+Esc leaves a look-up as Esc does.
  console.press(key::Down).press(key::CtrlEsc);
  EXPECT_EQ(lookUp(), Answer::Left);
}

TEST_F(ListScreenTest, InsEnterAndDelOpenTheFormWithTheirRequest) {
  add({"Alpha", "Bass", "Carp", "Perch", "Pike", "Walleye"});
  form = [&](Request request) {
    formActions.push_back(request);
    if (request == Request::Add) {
      EXPECT_EQ(MET.METHOD.clip(), "");
      MET.METHOD = "Zander";
      EXPECT_TRUE(MET.add());
    }
    if (request == Request::Change) {
      MET.METHOD = "Bream";
      EXPECT_TRUE(MET.put());
    }
    if (request == Request::Delete) {
      EXPECT_TRUE(MET.erase());
    }
    return Answer::Done;
  };
  console.press(key::Ins);
  expectPage("Perch,Pike,Walleye,*Zander");  // refilled from the new record
  console.press(key::CtrlPgUp).press(key::Down).press(key::Down).press(key::Enter);
  expectPage("*Bream,Perch,Pike,Walleye");  // Carp became Bream: the page starts with it
  console.press(key::Down).press(key::Del);
  expectPage("Bream,*Pike,Walleye,Zander");  // the page again, the bar on its row
  console.press(key::Esc);
  runList();
  EXPECT_EQ(formActions, (std::vector<Request>{Request::Add, Request::Change, Request::Delete}));
}

TEST_F(ListScreenTest, DeleteCancelledAtTheStopChangesNothing) {
  add({"Alpha", "Bass", "Carp"});
  form = [&](Request request) {  // the form left with Esc
    formActions.push_back(request);
    return Answer::Left;
  };
  console.press(key::Down).press(key::Del);
  expectPage("Alpha,*Bass,Carp");
  console.press(key::Esc);
  runList();
  EXPECT_EQ(formActions, std::vector<Request>{Request::Delete});
  EXPECT_EQ(MET.records(), 3);
}

TEST_F(ListScreenTest, EmptyListGoesStraightToAddingAndClosesWhenThatIsCancelled) {
  form = [&](Request request) {
    formActions.push_back(request);
    return Answer::Left;
  };
  runList();
  EXPECT_EQ(formActions, std::vector<Request>{Request::Add});
  EXPECT_FALSE(console.exhausted());  // the list closed without asking for a key

  form = [&](Request) {
    MET.METHOD = "Trolling";
    EXPECT_TRUE(MET.add());
    return Answer::Done;
  };
  expectPage("*Trolling");
  console.press(key::Esc);
  runList();
  EXPECT_TRUE(console.scriptDone());
}

TEST_F(ListScreenTest, LimitedToTheLeadingKeyPartsOfTheBuffer) {
  ColorsFile COL;
  ASSERT_TRUE(COL.open(dir.path()));
  const std::pair<const char*, const char*> colours[] = {{"Jig", "Pink"}, {"Crank", "Perch"}, {"JIG", "Chartreuse"}, {"Spoon", "Gold"}};
  for (auto [bait, colour] : colours) {
    COL.clear();
    COL.BAIT = bait;
    COL.COLOR = colour;
    ASSERT_TRUE(COL.add());
  }
  static const ListLayout layout{.window = {.row = 1, .col = 1, .rows = 10, .cols = 30, .shadow = false},
                                 .firstRow = kFirstRow,
                                 .rows = kRows,
                                 .columns = {{ColorsFile::F::COLOR, Picture::text(20), 3}},
                                 .barCol = 2,
                                 .barWidth = 22,
                                 .barAttr = kBar};
  COL.clear();
  COL.BAIT = "jig";
  form = [&](Request) {
    EXPECT_EQ(COL.BAIT.clip(), "jig");  // a new colour gets the list's bait
    COL.COLOR = "White";
    EXPECT_TRUE(COL.add());
    return Answer::Done;
  };
  expectPage("*Chartreuse,Pink");
  console.press(key::PgDn).press(key::Down).press(key::Down).press(key::CtrlPgDn);
  expectPage("Chartreuse,*Pink");
  console.press(key::Ins);
  expectPage("Chartreuse,Pink,*White");
  console.press(key::Esc);
  ListScreen(rt, COL, COL.BAIT_KEY, Request::None, layout, {.form = form, .scopeParts = 1}).browse();
  EXPECT_FALSE(console.exhausted());
}

}  // namespace
}  // namespace korv

namespace korv {
namespace {

// A damaged key page is a fault, not the end of the file: the list stops with the file's
// name and the error instead of showing an empty list and offering to add a method.
TEST_F(ListScreenTest, ReadFaultStopsWithItsTextInsteadOfAnEmptyList) {
  add({"Casting", "Jigging", "Trolling"});
  MET.close();
  korv::testing::damagePage(dir / "METHODS.DAT", 3);  // the root page of the method key
  ASSERT_TRUE(MET.open(dir.path()));
  bool formOpened = false;
  form = [&](Request) {
    formOpened = true;
    return Answer::Left;
  };
  console.then([&] {
    bool shown = false;
    for (int r = 1; r <= kScreenRows; ++r) shown |= rt.screen().rowText(r).find("methods: INVALID DATA FILE") != std::string::npos;
    EXPECT_TRUE(shown);
  });
  console.press(key::Enter);  // go on: the list gives up
  runList();
  EXPECT_FALSE(formOpened);
  EXPECT_TRUE(console.scriptDone());
  EXPECT_FALSE(console.exhausted());
}

}  // namespace
}  // namespace korv
