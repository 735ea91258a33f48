/*
 * Checks CVRT_TIME in both directions by setting the shared time fields, scripting keys for its
 * AM/PM window and reading the fields back. Request::Add exercises typed times, while Change and
 * Delete exercise the showing of a stored catch. The conversion works on fields in memory, so no
 * catch is added to the file here.
 */
#include "log/trips/trip_values.h"

#include "log/log_test_fixture.h"

namespace korv::log {
namespace {

struct TimeConversionTest : LogProgramTest {
  LogGlobals& GLO = program.GLO;
  DtlLogFile& DTL = program.files.DTL;
};

TEST_F(TimeConversionTest, TypedTimesAreStoredOnThe24HourClock) {
  struct Case {
    TimeValue typed;
    std::vector<KeyCode> answer;  // keys in the AM/PM window; none: no question
    TimeValue stored;
    TimeValue shown;
    const char* ampm;
  };
  // 15:15 and 0:30 are settled by their hour alone; 3:15 and 12:30 could be either, so they need
  // keys. Answered AM, 12:30 is stored as 0:30; answered PM, it stays 12:30.
  const Case cases[] = {
      {timeValue(15, 15), {}, timeValue(15, 15), timeValue(3, 15), "PM"},
      {timeValue(0, 30), {}, timeValue(0, 30), timeValue(12, 30), "AM"},
      {timeValue(3, 15), {'p', key::Enter}, timeValue(15, 15), timeValue(3, 15), "PM"},
      {timeValue(3, 15), {key::Enter}, timeValue(3, 15), timeValue(3, 15), "AM"},
      {timeValue(12, 30), {'a', key::Enter}, timeValue(0, 30), timeValue(12, 30), "AM"},
      {timeValue(12, 30), {key::Right, key::CtrlEnter}, timeValue(12, 30), timeValue(12, 30), "PM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(formatTime(c.typed));
    DTL.TIME = 0;
    GLO.TIME = c.typed;
    // The window starts on PM when AMPM already holds it; without this reset the fourth case's
    // bare Enter would inherit PM from the third.
    GLO.AMPM = "";
    for (KeyCode k : c.answer) console.press(k);
    EXPECT_TRUE(CVRT_TIME(program, Request::Add));
    EXPECT_EQ(DTL.TIME.value(), c.stored);
    EXPECT_EQ(GLO.TIME, c.shown);
    EXPECT_EQ(GLO.AMPM.clip(), c.ampm);
    EXPECT_TRUE(console.scriptDone());
  }
  EXPECT_FALSE(console.exhausted());
}

TEST_F(TimeConversionTest, CancellingTheQuestionLeavesTheStoredTime) {
  for (KeyCode cancel : {key::Esc, key::CtrlEsc}) {
    // 6:00 differs from both 3:15 and 15:15, so storing either reading would show.
    DTL.TIME = timeValue(6, 0);
    GLO.TIME = timeValue(3, 15);
    console.then([&] { EXPECT_TRUE(console.rendered("Use Arrows or First Letter...")); }).press(cancel);
    EXPECT_FALSE(CVRT_TIME(program, Request::Add));
    EXPECT_EQ(DTL.TIME.value(), timeValue(6, 0));
  }
}

TEST_F(TimeConversionTest, StoredCatchesAreShownWithoutAsking) {
  struct Case {
    Request action;
    TimeValue stored;
    TimeValue shown;
    const char* ampm;
  };
  const Case cases[] = {{Request::Change, timeValue(15, 15), timeValue(3, 15), "PM"},
                        {Request::Delete, timeValue(0, 30), timeValue(12, 30), "AM"},
                        {Request::Change, timeValue(12, 10), timeValue(12, 10), "PM"},
                        {Request::Delete, timeValue(9, 5), timeValue(9, 5), "AM"}};
  for (const auto& c : cases) {
    DTL.TIME = c.stored;
    // Change takes the stored-catch path only while this is zero; Delete takes it regardless.
    GLO.TIME = 0;
    EXPECT_TRUE(CVRT_TIME(program, c.action));
    EXPECT_EQ(GLO.TIME, c.shown);
    EXPECT_EQ(GLO.AMPM.clip(), c.ampm);
    EXPECT_EQ(DTL.TIME.value(), c.stored);
  }
  EXPECT_EQ(console.renders(), 0);
}

}  // namespace
}  // namespace korv::log
