/*
 * Runs the lists and forms of species, methods, baits and colours against real files, with a
 * scripted console in place of a user. A test adds its records, loads one into a file buffer,
 * queues the keys and then opens the screen, which takes the keys as it runs. The order matters:
 * the keys must be queued before the call, and checks queued with then() run in their place among
 * the keys. Afterwards the tests read the files back to see what was stored.
 */
#include <functional>

#include "common/values/text.h"
#include "log/log_test_fixture.h"
#include "log/procedures.h"

namespace korv::log {
namespace {

// Helpers over the program, files and console of the base fixture.
struct ReferenceTablesTest : LogProgramTest {
  template <typename File, typename Fill>
  void add(File& file, Fill fill) {
    // Cleared first, so that a field the fill leaves out is blank and does not keep its value from
    // the record before.
    file.clear();
    fill(file);
    // ASSERT_TRUE needs a void function and leaves just this one: after a failed add the test
    // itself goes on.
    ASSERT_TRUE(file.add());
  }
  // One field of every record of a file, in record order.
  std::vector<std::string> column(RecordFile& file, const StringField& field) {
    std::vector<std::string> values;
    // Reading starts again from the first record and runs through the file's own buffer, which
    // `field` must belong to. Whatever the buffer held is lost, so check it before calling this.
    file.set();
    while (file.next()) values.emplace_back(field.clip());
    return values;
  }
};

TEST_F(ReferenceTablesTest, RenamedSpeciesIsRewrittenInEveryTripRecordThatHeldIt) {
  add(f.FIS, [](auto& r) { r.ABBREV = "WAL", r.DESCRIPTION = "Walleye"; });
  add(f.FIS, [](auto& r) { r.ABBREV = "PIKE"; });
  // "WALL" begins with the old abbreviation but is another species. It must survive, which shows
  // that whole values are compared and not beginnings.
  for (const char* species : {"WAL", "WALL", "PIKE"}) add(f.HDR, [&](auto& r) { r.BIGGEST_SPECIES = species; });
  for (const char* species : {"WAL", "wal", "WALL", "PIKE"}) add(f.DTL, [&](auto& r) { r.SPECIES = species; });
  for (const char* species : {"WAL", ""}) add(f.PAT, [&](auto& r) { r.SPECIES = species; });
  // Leaves an unsaved detail in the buffer, to prove that rewriting the DTL file does not disturb
  // what is being edited there.
  f.DTL.clear();
  f.DTL.LOCATION = "a detail being edited";

  // The pattern for loading a record: put the value in the key field, then get by that key.
  f.FIS.ABBREV = "WAL";
  ASSERT_TRUE(f.FIS.get(f.FIS.ABBREV_KEY));
  // The first Enter leaves the abbreviation and runs its check; the second leaves the last field
  // and completes the form.
  console.type("SAUG").press(key::Enter).type("Sauger").press(key::Enter);
  EXPECT_EQ(UPD_FISH_FRM(program, Request::Change), Answer::Done);

  EXPECT_TRUE(console.rendered("FISH NAME CHANGED!"));
  // Has to come before the column() calls, which read through this same buffer.
  EXPECT_EQ(f.DTL.LOCATION.clip(), "a detail being edited");  // the buffer is left as it was
  EXPECT_EQ(column(f.HDR, f.HDR.BIGGEST_SPECIES), (std::vector<std::string>{"SAUG", "WALL", "PIKE"}));
  EXPECT_EQ(column(f.DTL, f.DTL.SPECIES), (std::vector<std::string>{"SAUG", "SAUG", "WALL", "PIKE"}));
  EXPECT_EQ(column(f.PAT, f.PAT.SPECIES), (std::vector<std::string>{"SAUG", ""}));
  EXPECT_EQ(column(f.FIS, f.FIS.ABBREV), (std::vector<std::string>{"SAUG", "PIKE"}));
}

// Deleting an entry the log still uses is allowed (the records keep its name), but the user
// is told first how many records use it; an entry nothing uses is deleted without a word.
TEST_F(ReferenceTablesTest, DeletingAnEntryInUseSaysHowManyRecordsUseIt) {
  // The counts expected below follow from these records: "WAL" and "wal" are one species to the
  // key, giving 2 catches, and the pattern adds 1. Trolling has 2 catches, Jigging 1 and PIKE
  // none.
  add(f.FIS, [](auto& r) { r.ABBREV = "WAL"; });
  add(f.FIS, [](auto& r) { r.ABBREV = "PIKE"; });
  add(f.MET, [](auto& r) { r.METHOD = "Trolling"; });
  add(f.MET, [](auto& r) { r.METHOD = "Jigging"; });
  for (const char* species : {"WAL", "wal"}) add(f.DTL, [&](auto& r) { r.SPECIES = species, r.METHOD = "Trolling"; });
  add(f.DTL, [&](auto& r) { r.SPECIES = "PER", r.METHOD = "Jigging"; });
  add(f.PAT, [](auto& r) { r.SPECIES = "WAL"; });
  // `open` loads its own record just before the form starts, because each case deletes an entry
  // and works on a different one.
  struct Case {
    const char* name;
    std::function<Answer(Request)> open;
    const char* says;  // "" when nothing uses it
  };
  const Case cases[] = {
      {"a species",
       [&](Request request) {
         f.FIS.ABBREV = "WAL";
         EXPECT_TRUE(f.FIS.get(f.FIS.ABBREV_KEY));
         return UPD_FISH_FRM(program, request);
       },
       "2 catches and 1 pattern use this species: they keep its name"},
      {"a method",
       [&](Request request) {
         f.MET.METHOD = "Trolling";
         EXPECT_TRUE(f.MET.get(f.MET.METHOD_KEY));
         return METHOD_FRM(program, request);
       },
       "2 catches use this method: they keep its name"},
      {"a method one catch uses",
       [&](Request request) {
         f.MET.METHOD = "Jigging";
         EXPECT_TRUE(f.MET.get(f.MET.METHOD_KEY));
         return METHOD_FRM(program, request);
       },
       "1 catch uses this method: it keeps its name"},
      {"a species nothing uses",
       [&](Request request) {
         f.FIS.ABBREV = "PIKE";
         EXPECT_TRUE(f.FIS.get(f.FIS.ABBREV_KEY));
         return UPD_FISH_FRM(program, request);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An entry in use takes two Enters, one for the notice and one for the delete. For an unused
    // one just the second is queued, so an unexpected notice would meet the check for "Press ENTER
    // to DELETE" and fail.
    if (*c.says != '\0') {
      console.then([&] { EXPECT_TRUE(showing(c.says)); }).press(key::Enter);  // the notice
    }
    console.then([&] { EXPECT_TRUE(showing("Press ENTER to DELETE")); }).press(key::Enter);
    EXPECT_EQ(c.open(Request::Delete), Answer::Done);
  }
  EXPECT_EQ(f.FIS.records(), 0);
  EXPECT_EQ(column(f.DTL, f.DTL.SPECIES), (std::vector<std::string>{"WAL", "wal", "PER"}));  // the catches keep it
}

// The first Enter passes the abbreviation unchanged, so its check runs but finds no difference and
// `renamed` stays false.
TEST_F(ReferenceTablesTest, ChangingOnlyTheDescriptionStartsNoScan) {
  add(f.FIS, [](auto& r) { r.ABBREV = "PIKE"; });
  add(f.DTL, [](auto& r) { r.SPECIES = "PIKE"; });
  // Typed in small letters on purpose: the key finds "PIKE" all the same, and get() brings in the
  // stored spelling, which the form then compares with.
  f.FIS.ABBREV = "pike";
  ASSERT_TRUE(f.FIS.get(f.FIS.ABBREV_KEY));
  console.press(key::Enter).type("Northern Pike").press(key::Enter);
  EXPECT_EQ(UPD_FISH_FRM(program, Request::Change), Answer::Done);
  EXPECT_FALSE(console.rendered("FISH NAME CHANGED!"));
  ASSERT_TRUE(f.FIS.get(f.FIS.ABBREV_KEY));
  EXPECT_EQ(f.FIS.DESCRIPTION.clip(), "Northern Pike");
}

TEST_F(ReferenceTablesTest, FishListF2ChangesTheDescriptionAndKeepsTheLookUpOpen) {
  for (const char* abbrev : {"BASS", "PIKE", "WAL"}) add(f.FIS, [&](auto& r) { r.ABBREV = abbrev; });
  f.FIS.ABBREV = "PIKE";
  ASSERT_TRUE(f.FIS.get(f.FIS.ABBREV_KEY));
  // F2 opens the form on PIKE, Enter passes over the abbreviation, and the last Enter saves and
  // returns to the list.
  console.press(key::F(2)).press(key::Enter).type("Northern Pike").press(key::Enter);
  console.type("zz").press(key::Enter);  // typing does not search this list: the bar stays on PIKE
  EXPECT_EQ(FIND_FISH(program, Request::LookUp), Answer::Done);
  EXPECT_EQ(f.FIS.ABBREV.clip(), "PIKE");
  EXPECT_EQ(f.FIS.DESCRIPTION.clip(), "Northern Pike");
}

// Jig has Pink, White and Chartreuse, and Jig Head already has "pink". Renaming Jig to Jig Head
// moves White and Chartreuse. Pink would double "pink", as case does not count, so it stays with
// Jig and is the "1 color" of the message.
TEST_F(ReferenceTablesTest, ChangedBaitTypeTakesItsColoursAlongWithoutDoublingAny) {
  add(f.BAI, [](auto& r) { r.TYPE = "Jig", r.DESCRIPTION = "Northland"; });
  add(f.BAI, [](auto& r) { r.TYPE = "Jig", r.DESCRIPTION = "Another maker"; });
  add(f.BAI, [](auto& r) { r.TYPE = "Jig Head"; });
  for (const char* colour : {"Pink", "White", "Chartreuse"}) {
    add(f.COL, [&](auto& r) { r.BAIT = "Jig", r.COLOR = colour; });
  }
  add(f.COL, [](auto& r) { r.BAIT = "Jig Head", r.COLOR = "pink"; });

  // Positions by type and takes the first record, a "Jig", without naming it.
  f.BAI.set(f.BAI.TYPE_KEY);
  ASSERT_TRUE(f.BAI.next());
  console.type("Jig Head").press(key::Enter).press(key::Enter);
  console.then([&] { EXPECT_TRUE(console.rendered("1 color stays with the old type")); }).press(key::Enter);
  console.then([&] { EXPECT_TRUE(console.rendered("(TYPE CHANGED! Colors Updated- Press")); });
  // The stop does not accept 'x' and beeps; Enter then ends it. That single beep is counted below.
  console.press('x').press(key::Enter);
  EXPECT_EQ(BAIT_FRM(program, Request::Change), Answer::Done);

  EXPECT_EQ(rt.screen().beeps(), 1);  // the stray key at the stop
  std::vector<std::string> chart;
  f.COL.set(f.COL.BAIT_KEY);
  while (f.COL.next()) chart.push_back(std::string(f.COL.BAIT.clip()) + "/" + std::string(f.COL.COLOR.clip()));
  EXPECT_EQ(chart, (std::vector<std::string>{"Jig/Pink", "Jig Head/Chartreuse", "Jig Head/pink", "Jig Head/White"}));
}

// With no bait type there is nothing to show colours for. The call must return before drawing
// anything or taking a key, hence no renders and a console that is not exhausted.
TEST_F(ReferenceTablesTest, ColourChartOfABlankBaitTypeOnlyBeeps) {
  f.BAI.clear();
  EXPECT_EQ(COLOR_TABLE(program, Request::None), Answer::Left);
  EXPECT_EQ(rt.screen().beeps(), 1);
  EXPECT_EQ(console.renders(), 0);
  EXPECT_FALSE(console.exhausted());
}

TEST_F(ReferenceTablesTest, ColourAddedInTheChartBelongsToTheBaitInTheBuffer) {
  // This bait stays in the BAI buffer, since the adds that follow go to another file. The chart
  // takes its bait from there.
  add(f.BAI, [](auto& r) { r.TYPE = "Spoon"; });
  add(f.COL, [](auto& r) { r.BAIT = "Spoon", r.COLOR = "Gold"; });
  add(f.COL, [](auto& r) { r.BAIT = "Spinner", r.COLOR = "Silver"; });
  console.then([&] { EXPECT_TRUE(console.rendered("Gold")); });
  // "gold" doubles Spoon's "Gold" because case is ignored. The form stays open, and four
  // Backspaces remove the four letters. "Silver" is then accepted although Spinner has it: a
  // colour has to be unique within its bait, not in the whole file.
  console.press(key::Ins).type("gold").press(key::Enter);
  console.then([&] { EXPECT_TRUE(console.rendered("CREATES DUPLICATE ENTRY")); });
  console.press(key::Backspace).press(key::Backspace).press(key::Backspace).press(key::Backspace);
  console.type("Silver").press(key::Enter).press(key::Esc);
  EXPECT_EQ(COLOR_TABLE(program, Request::None), Answer::Left);
  std::vector<std::string> chart;
  f.COL.set(f.COL.BAIT_KEY);
  while (f.COL.next()) chart.push_back(std::string(f.COL.BAIT.clip()) + "/" + std::string(f.COL.COLOR.clip()));
  EXPECT_EQ(chart, (std::vector<std::string>{"Spinner/Silver", "Spoon/Gold", "Spoon/Silver"}));
  EXPECT_FALSE(console.exhausted());
}

// A species must have an abbreviation; one that has none (from an older log) gets one
// without handing it to every trip that has no largest fish.
TEST_F(ReferenceTablesTest, BlankAbbreviationIsRefusedAndNeverRewrittenIntoTrips) {
  // First half: Enter on a blank abbreviation is refused, and leaving with Ctrl+Esc adds no
  // record.
  f.FIS.clear();
  console.press(key::Enter);
  console.then([&] { EXPECT_TRUE(showing("AN ABBREVIATION IS REQUIRED")); });
  console.press(key::CtrlEsc);
  EXPECT_EQ(UPD_FISH_FRM(program, Request::Add), Answer::Left);
  EXPECT_EQ(f.FIS.records(), 0);

  // Added straight to the file, past the form's check, to stand for a species that has no
  // abbreviation.
  add(f.FIS, [](auto& r) { r.DESCRIPTION = "Unnamed"; });
  for (const char* species : {"", "", "WAL"}) add(f.HDR, [&](auto& r) { r.BIGGEST_SPECIES = species; });
  add(f.DTL, [](auto&) {});
  f.FIS.set(f.FIS.ABBREV_KEY);
  ASSERT_TRUE(f.FIS.next());
  // The abbreviation goes from blank to "ZZ", which counts as a rename, but renameSpecies returns
  // at once for a blank old value. The blank trips therefore stay blank.
  console.type("ZZ").press(key::CtrlEnter);
  EXPECT_EQ(UPD_FISH_FRM(program, Request::Change), Answer::Done);
  EXPECT_EQ(column(f.FIS, f.FIS.ABBREV), std::vector<std::string>{"ZZ"});
  EXPECT_EQ(column(f.HDR, f.HDR.BIGGEST_SPECIES), (std::vector<std::string>{"", "", "WAL"}));
  EXPECT_EQ(column(f.DTL, f.DTL.SPECIES), std::vector<std::string>{""});
}

}  // namespace
}  // namespace korv::log
