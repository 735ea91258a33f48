#include "log/trips/trip_values.h"

#include "log/log_test_fixture.h"

namespace korv::log {
namespace {

TEST(MoonPhase, AgesAndCodes) {
  struct Case {
    int year, month, day, age;
    const char* code;
  };
  const Case cases[] = {
      {1994, 1, 11, 29, "NM"}, {1994, 1, 27, 15, "FM"}, {2000, 1, 6, 1, "NM"},  {1993, 12, 31, 19, "LQ"},
      {1994, 1, 12, 1, "NM"},  // age 0 counts as 1
      {1994, 1, 25, 13, "FQ"}, {1994, 1, 28, 16, "FM"}, {1994, 1, 29, 17, "FM"}, {1994, 2, 9, 28, "NM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(formatDate(dayNumber(c.year, c.month, c.day)));
    EXPECT_EQ(moonAge(dayNumber(c.year, c.month, c.day)), c.age);
    EXPECT_EQ(MOON_PHASE(dayNumber(c.year, c.month, c.day)), c.code);
  }
}

TEST(Season, TheTwentyFirstOfTheLastMonthIsTheBoundary) {
  HdrLogFile HDR;
  struct Case {
    int month, day;
    const char* season;
  };
  const Case cases[] = {{3, 20, "WINTER"}, {3, 21, "SPRING"}, {12, 21, "WINTER"}, {12, 20, "FALL"},
                        {1, 11, "WINTER"}, {6, 20, "SPRING"}, {6, 21, "SUMMER"},  {9, 21, "FALL"},
                        {9, 1, "SUMMER"},  {11, 30, "FALL"},  {0, 0, ""}};
  for (const auto& c : cases) {
    HDR.MONTH = c.month;
    HDR.DATE = c.month == 0 ? 0 : -dayNumber(1994, c.month, c.day);
    EXPECT_EQ(SEASON_FUNC(HDR), c.season) << c.month << "/" << c.day;
  }
}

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
    GLO.ACTION = Request::Add;
    GLO.TIME = c.typed;
    GLO.AMPM = "";
    for (KeyCode k : c.answer) console.press(k);
    CVRT_TIME(program);
    EXPECT_EQ(DTL.TIME.value(), c.stored);
    EXPECT_EQ(GLO.TIME, c.shown);
    EXPECT_EQ(GLO.AMPM.clip(), c.ampm);
    EXPECT_EQ(GLO.ACTION, c.answer.empty() ? Request::Add : Request::None);
    EXPECT_TRUE(console.scriptDone());
  }
  EXPECT_FALSE(console.exhausted());
}

TEST_F(TimeConversionTest, CancellingTheQuestionLeavesTheStoredTime) {
  for (KeyCode cancel : {key::Esc, key::CtrlEsc}) {
    DTL.TIME = timeValue(6, 0);
    GLO.ACTION = Request::Add;
    GLO.TIME = timeValue(3, 15);
    console.then([&] { EXPECT_TRUE(console.rendered("Use Arrows or First Letter...")); }).press(cancel);
    CVRT_TIME(program);
    EXPECT_EQ(DTL.TIME.value(), timeValue(6, 0));
    EXPECT_EQ(GLO.ACTION, Request::Add);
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
    GLO.ACTION = c.action;
    GLO.TIME = 0;
    CVRT_TIME(program);
    EXPECT_EQ(GLO.TIME, c.shown);
    EXPECT_EQ(GLO.AMPM.clip(), c.ampm);
    EXPECT_EQ(DTL.TIME.value(), c.stored);
  }
  EXPECT_EQ(console.renders(), 0);
}

}  // namespace
}  // namespace korv::log
