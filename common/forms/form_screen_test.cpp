/*
 * Drives whole forms from scripted keys and judges them by the screen, the answer and the records
 * left in real data files in a temporary directory. A test queues its keys and mid-script checks
 * first, then runs the form, which uses up the script in order. Typed text passes through the
 * field bindings into a record buffer, and from there the write step takes it to the file. Because
 * that same buffer also serves for key lookups, tests set or reload it around each run.
 */
#include "common/forms/form_screen.h"

#include <gtest/gtest.h>

#include "common/forms/measure_binding.h"
#include "common/records/data_files.h"
#include "common/values/text.h"
#include "tests/support/scripted_console.h"
#include "tests/support/temp_dir.h"

namespace korv {
namespace {

using testing::ScriptedConsole;

// Members are built in the order declared and destroyed in reverse, and the order matters: the
// console takes the clock, and the runtime takes both. FIS likewise goes before the directory it
// was opened in.
struct FormScreenTest : ::testing::Test {
  // Every scripted key was taken: a script the screens stopped reading early proves nothing.
  void TearDown() override { EXPECT_TRUE(console.scriptDone()) << "keys left unread"; }

  void SetUp() override {
    // The data files must exist before FIS can open them. An ASSERT that fails in here keeps the
    // test body from running at all.
    dir.createDataFiles();
    ASSERT_TRUE(FIS.open(dir.path()));
    FIS.clear();
    // This one record is the baseline for the counts below: 1 means nothing was written, 2 an add
    // and 0 a delete.
    FIS.ABBREV = "WAL";
    FIS.DESCRIPTION = "Walleye";
    ASSERT_TRUE(FIS.add());
    // The form's fields are bound straight to this buffer, so without the clear an add would start
    // out showing WAL and Walleye.
    FIS.clear();
  }

  // A fish form at (1,1): abbreviation on row 3, description on row 4, a third field on row 5.
  FormLayout layout() {
    // The bindings refer to FIS and note themselves, not to copies, so what is typed can be read
    // there after the run. The third field is bound to a plain variable and so is not part of the
    // record.
    return {.window = {.row = 1, .col = 1, .rows = 8, .cols = 40, .inside = colours(14, 1), .shadow = false},
            .messageRow = 2,
            .messageCol = 2,
            .fields = {{.row = 3, .col = 2, .width = 10, .binding = bindRecordField(FIS.record(), FishFile::F::ABBREV)},
                       {.row = 4, .col = 2, .width = 20, .binding = bindRecordField(FIS.record(), FishFile::F::DESCRIPTION)},
                       {.row = 5, .col = 2, .width = 10, .binding = bindText(note)}}};
  }
  // FormScreen keeps only a reference to its layout; taking the form by value here gives it an
  // object that lives until run() returns.
  Answer runForm(Request request, FormLayout form, FormBehaviour behaviour = {}) {
    // The duplicate test on leaving the key field comes only with the default file. A test that
    // names its own file runs without it unless it sets uniqueKey too.
    if (!behaviour.file) {
      behaviour.file = &FIS;
      behaviour.uniqueKey = FIS.ABBREV_KEY;
    }
    return FormScreen(rt, GLO, request, form, std::move(behaviour)).run();
  }
  std::string message() { return std::string(trim(rt.screen().text(2, 2, 30))); }

  testing::TempDir dir;
  FishFile FIS;
  FixedString<10> note;
  ManualClock clock;
  ScriptedConsole console{clock};
  Runtime rt{console, clock};
  SharedGlobals GLO;
};

TEST_F(FormScreenTest, AddsAfterTheLastFieldAndShowsTheRequestOnTheMessageLine) {
  GLO.MESSAGE = "the caller's";
  console.then([&] { EXPECT_EQ(message(), "Record will be ADDED"); });
  console.type("PIKE").press(key::Enter).type("Northern Pike").press(key::Tab).type("note").press(key::Enter);
  EXPECT_EQ(runForm(Request::Add, layout()), Answer::Done);
  EXPECT_EQ(GLO.MESSAGE.clip(), "the caller's");  // the message line as the form found it
  EXPECT_EQ(note.clip(), "note");
  // The lookup is in lower case although PIKE was typed, so it also shows that the key ignores
  // case. A successful get loads the stored record over the buffer.
  FIS.ABBREV = "pike";
  ASSERT_TRUE(FIS.get(FIS.ABBREV_KEY));
  EXPECT_EQ(FIS.DESCRIPTION.clip(), "Northern Pike");
}

TEST_F(FormScreenTest, DuplicateInAnotherLetterCaseIsRefusedOnLeavingTheKeyField) {
  console.type("wal").press(key::Enter);
  console.then([&] {
    EXPECT_EQ(message(), "CREATES DUPLICATE ENTRY");
    EXPECT_EQ(rt.screen().beeps(), 1);
    EXPECT_EQ(rt.screen().cursorRow(), 3);  // still on the abbreviation
  });
  console.type("SAUG").press(key::Enter).press(key::CtrlEnter);
  EXPECT_EQ(runForm(Request::Add, layout()), Answer::Done);
  EXPECT_EQ(FIS.records(), 2);
}

TEST_F(FormScreenTest, EscOnTheFirstFieldAndCtrlEscAnywhereWriteNothing) {
  // From the second field Esc needs two presses, one to go back and one to cancel, while Ctrl+Esc
  // needs a single press.
  for (KeyCode cancel : {key::Esc, key::CtrlEsc}) {
    console.type("PIKE").press(key::Enter).type("Pike");
    if (cancel == key::Esc) console.press(key::Esc);  // back to the first field, then out
    console.press(cancel);
    EXPECT_EQ(runForm(Request::Add, layout()), Answer::Left);
    EXPECT_EQ(FIS.records(), 1);
  }
  EXPECT_FALSE(console.exhausted());
}

TEST_F(FormScreenTest, CtrlEnterChecksEveryFieldInScreenOrderThenWrites) {
  std::vector<int> checked;
  bool refuseThird = true;
  FormLayout form = layout();
  for (int i = 0; i < 3; ++i) {
    // The index is captured by value because the loop variable is gone when the form runs; the
    // list and the flag outlive the run and are captured by reference.
    form.fields[static_cast<size_t>(i)].check = [&, i](FormScreen&) {
      checked.push_back(i);
      if (i == 2 && refuseThird) {
        refuseThird = false;
        return Check::Stay;
      }
      return Check::Ok;
    };
  }
  console.type("PERCH").press(key::CtrlEnter);
  console.then([&] {
    EXPECT_EQ(checked, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(rt.screen().cursorRow(), 5);  // on the field that kept it
    EXPECT_EQ(FIS.records(), 1);
  });
  console.press(key::CtrlEnter);
  EXPECT_EQ(runForm(Request::Add, form), Answer::Done);
  // The second Ctrl+Enter starts again from the first field, although the cursor was waiting on
  // the third.
  EXPECT_EQ(checked, (std::vector<int>{0, 1, 2, 0, 1, 2}));
  EXPECT_EQ(FIS.records(), 2);
}

TEST_F(FormScreenTest, DeleteWaitsAtTheStopForEnter) {
  // A delete works on the record in hand, so it is loaded first. The x only beeps at the stop, and
  // Esc then leaves the record in place.
  FIS.ABBREV = "WAL";
  ASSERT_TRUE(FIS.get(FIS.ABBREV_KEY));
  console.then([&] { EXPECT_EQ(message(), "Press ENTER to DELETE"); }).press('x').press(key::Esc);
  EXPECT_EQ(runForm(Request::Delete, layout()), Answer::Left);
  EXPECT_EQ(rt.screen().beeps(), 1);
  EXPECT_EQ(FIS.records(), 1);

  console.press(key::Enter);
  EXPECT_EQ(runForm(Request::Delete, layout()), Answer::Done);
  EXPECT_EQ(FIS.records(), 0);
}

TEST_F(FormScreenTest, WithoutARequestNothingIsWritten) {
  FIS.ABBREV = "WAL";
  ASSERT_TRUE(FIS.get(FIS.ABBREV_KEY));
  console.press(key::CtrlEnter);
  EXPECT_EQ(runForm(Request::None, layout()), Answer::Done);  // e.g. a hook finished the request already
  EXPECT_EQ(FIS.records(), 1);
  FIS.ABBREV = "WAL";
  EXPECT_TRUE(FIS.get(FIS.ABBREV_KEY));
}

TEST_F(FormScreenTest, DuplicateFoundByTheWriteGoesToTheMessageLineAndTheKeyField) {
  console.type("Wal").press(key::CtrlEnter);
  console.then([&] {
    EXPECT_EQ(message(), "CREATES DUPLICATE KEY");
    EXPECT_EQ(rt.screen().cursorRow(), 3);
  });
  console.press(key::CtrlEsc);
  // Naming the file keeps runForm from adding uniqueKey, so "Wal" passes the field and only the
  // write refuses it. The form stays open after that, hence the closing Ctrl+Esc.
  EXPECT_EQ(runForm(Request::Add, layout(), {.file = &FIS}), Answer::Left);  // no duplicate test when leaving the field: the write finds it
  EXPECT_EQ(FIS.records(), 1);
}

TEST_F(FormScreenTest, NumbersAreReadThroughTheirPictureAndRefusedWhenNotValid) {
  HotelsFile HOT;
  ASSERT_TRUE(HOT.open(dir.path()));
  HOT.clear();
  FormLayout form{
      .window = {.row = 1, .col = 1, .rows = 6, .cols = 40, .shadow = false},
      .messageRow = 2,
      .messageCol = 2,
      .fields = {
          {.row = 3, .col = 2, .width = 6, .binding = bindRecordField(HOT.record(), HotelsFile::F::BEST_RATE, Picture::number(6, 2))},
          {.row = 4,
           .col = 2,
           .width = 12,
           .binding = bindRecordField(HOT.record(), HotelsFile::F::PHONE, Picture::pattern("###-###-####"))}}};
  console.type("12x").press(key::Enter);
  console.then([&] { EXPECT_EQ(rt.screen().cursorRow(), 3); });  // not a number: stays
  // The refused text stays in the field, so one Backspace turns 12x into 12, stored as 1200
  // hundredths. In the phone number only the digits count, and the typed spaces are dropped.
  console.press(key::Backspace).press(key::Enter).type("555 123 4567").press(key::Enter);
  EXPECT_EQ(FormScreen(rt, GLO, Request::Add, form, {.file = &HOT}).run(), Answer::Done);
  EXPECT_EQ(rt.screen().beeps(), 1);
  ASSERT_EQ(HOT.records(), 1);
  EXPECT_EQ(HOT.BEST_RATE.scaled(), 1200);
  // Ten digits are too many for a 32-bit integer, but a double holds them exactly.
  EXPECT_DOUBLE_EQ(HOT.PHONE, 5551234567.0);
}

TEST_F(FormScreenTest, ChoiceFieldsKeepTheFirstLettersOfTheItem) {
  PatternsFile PAT;
  ASSERT_TRUE(PAT.open(dir.path()));
  PAT.clear();
  FormLayout form{.window = {.row = 1, .col = 1, .rows = 6, .cols = 40, .shadow = false},
                  .messageRow = 2,
                  .messageCol = 2,
                  .fields = {{.kind = FieldKind::Choice,
                              .row = 3,
                              .col = 2,
                              .width = 1,
                              .binding = bindRecordField(PAT.record(), PatternsFile::F::PRODUCTIVE),
                              .choices = {"Productive", "Un-Productive"}},
                             {.kind = FieldKind::Choice,
                              .row = 4,
                              .col = 2,
                              .width = 9,
                              .binding = bindRecordField(PAT.record(), PatternsFile::F::LEVEL),
                              .choices = {"Primary", "Secondary", "Other"}}}};
  // PRODUCTIVE has room for one letter and keeps U; LEVEL has room for all nine of Secondary. The
  // letter typed last decides, wherever the Right presses left the choice.
  console.press('u').press(key::Enter).press(key::Right).press(key::Right).press(key::Right).press('s').press(key::Enter);
  EXPECT_EQ(FormScreen(rt, GLO, Request::Add, form, {.file = &PAT}).run(), Answer::Done);
  ASSERT_EQ(PAT.records(), 1);
  EXPECT_EQ(PAT.PRODUCTIVE.str(), "U");
  EXPECT_EQ(PAT.LEVEL.str(), "Secondary");
}

// Measured fields in metric: what the angler types is stored in the log's own units, shows
// again as typed, and a speed finer than the log keeps is said as what it was kept as.
TEST_F(FormScreenTest, MetricFiguresAreTypedAndKeptInTheLogsOwnUnits) {
  DtlLogFile DTL;
  RecordBuffer& r = DTL.record();
  using F = DtlLogFile::F;
  const MeasureText metric(Units::Metric);
  DTL.AIR_TEMP = 61;  // shown as 16 °C until typed over
  const FormLayout form{
      .window = {.row = 1, .col = 1, .rows = 10, .cols = 40, .inside = colours(14, 1), .shadow = false},
      .fields = {{.row = 2, .col = 2, .width = 6, .binding = bindMeasure(r, F::AVG_SIZE, Picture::number(6, 2), metric)},
                 {.row = 3, .col = 2, .width = 5, .binding = bindMeasure(r, F::TROLL_SPEED, Picture::number(5, 1), metric)},
                 {.row = 4, .col = 2, .width = 2, .binding = bindMeasure(r, F::WIND_SPEED, Picture::number(2), metric)},
                 {.row = 5, .col = 2, .width = 2, .binding = bindMeasure(r, F::WATER_TEMP, Picture::number(2), metric)},
                 {.row = 6, .col = 2, .width = 3, .binding = bindMeasure(r, F::AIR_TEMP, Picture::number(3), metric)},
                 {.row = 7, .col = 2, .width = 5, .binding = bindMeasure(r, F::BAROMETER, Picture::number(5, 2), metric)},
                 {.row = 8, .col = 2, .width = 6, .binding = bindMeasure(r, F::BIGGEST, Picture::number(6, 2), metric)}}};
  // 61 °F is 16.1 °C, shown as 16 by a picture without decimals.
  console.then([&] { EXPECT_EQ(rt.screen().text(6, 2, 3), " 16"); });
  console.type("64.5").press(key::Enter).type("3").press(key::Enter).type("12").press(key::Enter);
  console.type("13").press(key::Enter).type("-5").press(key::Enter);
  // By now these fields have been left, so they show the stored value converted back: 3 km/h is
  // 1.86 mph, kept as 1.9, which shows as 3.1; 12 km/h is 7.46 mph, kept as 7, which shows as 11.
  console.then([&] {
    EXPECT_EQ(rt.screen().text(2, 2, 6), "  64.5");
    EXPECT_EQ(rt.screen().text(3, 2, 5), "  3.1");
    EXPECT_EQ(rt.screen().text(4, 2, 2), "11");
    EXPECT_EQ(rt.screen().text(6, 2, 3), " -5");
  });
  console.type("1013").press(key::Enter).type("70.5").press(key::Enter);
  // Built directly because runForm would put FIS in place of the missing file. With no file the
  // form still answers Done, and the results are read from the buffer of DTL, which is never
  // opened.
  EXPECT_EQ(FormScreen(rt, GLO, Request::Change, form, {}).run(), Answer::Done);
  EXPECT_DOUBLE_EQ(DTL.AVG_SIZE.value(), 25.39);
  EXPECT_DOUBLE_EQ(DTL.TROLL_SPEED.value(), 1.9);
  EXPECT_EQ(DTL.WIND_SPEED.clip(), "7");
  EXPECT_EQ(DTL.WATER_TEMP.clip(), "55");
  EXPECT_EQ(DTL.AIR_TEMP, 23);
  EXPECT_DOUBLE_EQ(DTL.BAROMETER.value(), 29.91);
  // Field 5 is the barometer: 1013 was stored as 29.91, which converts back to 1012.9 and rounds
  // to the figure typed.
  EXPECT_EQ(form.fields[5].binding.text(), " 1013");
  EXPECT_DOUBLE_EQ(DTL.BIGGEST.value(), 27.76);  // a REAL kept to the hundredths the log shows
  EXPECT_TRUE(console.rendered("KEPT AS 3.1 KM/H: THE LOG KEEPS 0.1 MPH"));
  EXPECT_TRUE(console.rendered("KEPT AS 11 KM/H: THE LOG KEEPS WHOLE MPH"));
  // 64.5 is kept as 25.39, or 64.49 when converted back, which still shows as 64.5.
  EXPECT_FALSE(console.rendered("KEPT AS 64.5"));  // kept as typed: nothing said
}

}  // namespace
}  // namespace korv
