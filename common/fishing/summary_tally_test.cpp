#include "common/fishing/summary_tally.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korv {
namespace {

SummaryEntry entry(const char* species, const char* area, const char* sky, int64_t caught, DayNumber date) {
  SummaryEntry e;
  e.species = species;
  e.value = area;
  e.sky = sky;
  e.moon = "FM";
  e.caught = -caught;
  e.date = date;
  e.record = date;
  return e;
}

// The figures as text: each species' and each group's rows and the group's fish by sky.
std::string figuresText(const SummaryTally& tally) {
  const SummaryTally::Figures& f = tally.figures();
  std::string text = std::to_string(f.entries) + ";";
  for (const auto& [species, row] : f.species) text += species + "=" + std::to_string(row.occurrences) + "/" + std::to_string(row.fish) + ";";
  for (const auto& [value, group] : f.values) {
    text += "[" + value + "]";
    for (const auto& [species, row] : group.rows) text += species + "=" + std::to_string(row.occurrences) + ";";
    for (const auto& [sky, fish] : group.conditions.sky) text += sky + ":" + std::to_string(fish) + ";";
    for (const auto& [moonAndSpecies, fish] : group.conditions.moonSpecies) text += moonAndSpecies.second + ":" + std::to_string(fish) + ";";
  }
  return text;
}

// A tally goes on adding after its species was renamed or another tally was merged into it,
// and ends with the figures of one tally of every entry under the names they have at the end.
TEST(SummaryTallyTest, AddingAfterARenameOrAMergeCountsAsOneTallyOfEverything) {
  // The last entry before and the first after share every text: what the tally remembers of
  // its look-ups must not outlive the rename.
  const std::vector<SummaryEntry> before = {entry("WAL", "Reef", "Sunny", 2, 10), entry("WAL", "Reef", "Sunny", 1, 10),
                                            entry("WALLEYE", "Bay", "", 3, 11)};
  const std::vector<SummaryEntry> after = {entry("WALLEYE", "Bay", "", 4, 12), entry("WALLEYE", "Reef", "Sunny", 1, 12)};

  SummaryTally renamed(SummaryKind::Area);
  for (const SummaryEntry& e : before) renamed.add(e);
  renamed.renameSpecies("WALLEYE");
  for (const SummaryEntry& e : after) renamed.add(e);

  SummaryTally merged(SummaryKind::Area);
  merged.add(after[0]);
  SummaryTally other(SummaryKind::Area);
  for (SummaryEntry e : before) {
    e.species = "WALLEYE";
    other.add(e);
  }
  merged.merge(other);
  merged.add(after[1]);

  SummaryTally whole(SummaryKind::Area);
  for (SummaryEntry e : before) {
    e.species = "WALLEYE";
    whole.add(e);
  }
  for (const SummaryEntry& e : after) whole.add(e);
  EXPECT_EQ(figuresText(renamed), figuresText(whole));
  EXPECT_EQ(figuresText(merged), figuresText(whole));
}

}  // namespace
}  // namespace korv
