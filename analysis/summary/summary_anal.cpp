// The summary analysis as the reports drive it, one catch at a time. Each catch is tallied
// from the record buffers as it comes; at the end the summary is written and printed, or
// written to the temporary report file and shown in the viewer.
#include <array>
#include <cmath>
#include <cstdlib>

#include "analysis/summary/report_run.h"
#include "common/fishing/species_description.h"
#include "common/forms/file_faults.h"
#include "common/records/key_range.h"
#include "common/report/report_delivery.h"
#include "common/values/picture.h"
#include "common/values/text.h"

namespace korv::analysis {
namespace {

std::string speciesDescription(AnalysisProgram& program, std::string_view species) {
  auto& FIS = program.files.FIS;
  KeepRecord keep(FIS);
  std::string description;
  const bool found = foundOrStop(program.rt, FIS, korv::speciesDescription(FIS, species, description));
  return describeSpecies(species, found, description);
}

// The catch in the buffer, into an entry used again catch after catch: its texts keep their
// room, so a catch costs no allocation.
void fillEntry(AnalysisProgram& program, ReportRun& run) {
  SummaryEntry& e = run.entry;
  auto& DTL = program.files.DTL;
  e.species.assign(DTL.SPECIES.clip());
  e.caught = DTL.CAUGHT;
  e.date = DTL.DATE.day();
  e.depth = static_cast<int64_t>(DTL.DEPTH.value());
  e.airTemp = DTL.AIR_TEMP;
  e.sky.assign(DTL.SKY.clip());
  e.windDirection.assign(DTL.WIND_DIR.clip());
  e.windSpeed.assign(DTL.WIND_SPEED.clip());
  e.moon.assign(run.moons.ofCatch(program));
  e.waterTemp = std::atoi(std::string(DTL.WATER_TEMP.clip()).c_str());
  e.waterColor.assign(DTL.WATER_COLOR.clip());
  e.barometer = DTL.BAROMETER;
  e.biggest = -std::fabs(DTL.BIGGEST.value());
  e.averageSize = DTL.AVG_SIZE;
  e.record = DTL.pointer();
  switch (run.tally.kind()) {
    case SummaryKind::Method: e.value.assign(DTL.METHOD.clip()); break;
    case SummaryKind::Bait:
      e.value.assign(DTL.BAIT.clip());
      e.color.assign(DTL.BAIT_COLOR.clip());
      break;
    case SummaryKind::Time:
      e.value.assign(DTL.AREA.clip());
      e.time = DTL.TIME;
      e.hour = hourOfDay(DTL.TIME);
      break;
    case SummaryKind::Area: e.value.assign(DTL.AREA.clip()); break;
  }
}

}  // namespace

void tallyCatch(AnalysisProgram& program, ReportRun& run) {
  fillEntry(program, run);
  run.tally.add(run.entry);
}

namespace {

using F = DtlLogFile::F;
// Every summary reads these; each kind adds the field it ranks by (and the time for Times).
constexpr std::array<int, 15> kEveryKind{F::LOCATION,   F::MONTH,       F::DATE,      F::SPECIES,  F::CAUGHT,
                                         F::DEPTH,      F::AIR_TEMP,    F::SKY,       F::WIND_DIR, F::WIND_SPEED,
                                         F::WATER_TEMP, F::WATER_COLOR, F::BAROMETER, F::BIGGEST,  F::AVG_SIZE};

template <size_t N>
constexpr std::array<int, kEveryKind.size() + N> withEveryKind(std::array<int, N> own) {
  std::array<int, kEveryKind.size() + N> all{};
  for (size_t i = 0; i < kEveryKind.size(); ++i) all[i] = kEveryKind[i];
  for (size_t i = 0; i < N; ++i) all[kEveryKind.size() + i] = own[i];
  return all;
}

}  // namespace

std::span<const int> fieldsTallied(SummaryKind kind) {
  static constexpr auto kMethod = withEveryKind<1>({F::METHOD});
  static constexpr auto kBait = withEveryKind<2>({F::BAIT, F::BAIT_COLOR});
  static constexpr auto kTime = withEveryKind<2>({F::AREA, F::TIME});
  static constexpr auto kArea = withEveryKind<1>({F::AREA});
  switch (kind) {
    case SummaryKind::Method: return kMethod;
    case SummaryKind::Bait: return kBait;
    case SummaryKind::Time: return kTime;
    case SummaryKind::Area: break;
  }
  return kArea;
}

namespace {

// The catch behind the biggest fish, read back with its trip and area.
BiggestFishStory biggestFishStory(AnalysisProgram& program, const SummaryEntry& entry) {
  auto& f = program.files;
  KeepRecord keepCatch(f.DTL);
  KeepRecord keepTrip(f.HDR);
  KeepRecord keepArea(f.ARE);
  BiggestFishStory story;
  Runtime& rt = program.rt;
  if (!foundOrStop(rt, f.DTL, f.DTL.get(entry.record))) return story;
  const auto trip =
      f.HDR.find(f.HDR.LOCATION_KEY, {{HdrLogFile::F::LOCATION, f.DTL.LOCATION.value()}, {HdrLogFile::F::DATE, f.DTL.DATE.value()}});
  if (!foundOrStop(rt, f.HDR, trip)) f.HDR.clear();
  const auto area =
      f.ARE.find(f.ARE.LOCATION_KEY, {{AreasFile::F::LOCATION, f.DTL.LOCATION.value()}, {AreasFile::F::AREA, f.DTL.AREA.value()}});
  if (!foundOrStop(rt, f.ARE, area)) f.ARE.clear();
  const auto& d = f.DTL;
  story.area = d.AREA.str();
  story.areaDetail = f.ARE.DETAIL.str();
  story.catchDetail = d.AREA_DETAIL.str();
  story.method = d.METHOD.str();
  story.tackle = d.TACKLE.str();
  for (const StringField* part : {&d.BAIT_SIZE, &d.BAIT_COLOR, &d.BAIT}) {
    if (part->empty()) continue;
    if (!story.bait.empty()) story.bait += " ";
    story.bait += std::string(part->clip());
  }
  story.depth = d.DEPTH;
  story.trollingSpeed = d.TROLL_SPEED;
  story.airTemp = d.AIR_TEMP;
  story.sky = d.SKY.str();
  story.barometer = d.BAROMETER;
  story.windDirection = d.WIND_DIR.str();
  story.windSpeed = d.WIND_SPEED.str();
  story.moon = f.HDR.MOON.str();
  story.waterTemp = d.WATER_TEMP.str();
  story.waterColor = d.WATER_COLOR.str();
  story.ph = d.PH;
  story.time = d.TIME;
  story.waypoint = d.WAYPOINT;
  story.coord1 = d.COORD1.str();
  story.coord2 = d.COORD2.str();
  return story;
}

}  // namespace

void deliverSummary(AnalysisProgram& program, ReportRun& run) {
  const bool printed = run.printed();
  // Esc pressed while the catches were collected: the summary for the screen is not wanted.
  if (!printed && (run.lastKey == key::Esc || run.lastKey == key::CtrlEsc)) return;
  const SummaryLookups lookups{
      .describe = [&program](std::string_view species) { return speciesDescription(program, species); },
      .biggestFish = [&program](const SummaryEntry& entry) { return biggestFishStory(program, entry); },
      .measures = program.measures,
  };
  const Report summary = writeSummary(run.tally, lookups, printed);
  if (printed && run.detailJob != nullptr) {
    // Under the detail report's last page header, in the same job.
    Report& job = *run.detailJob;
    job.close();
    job.append(summary);
    run.detailJob = nullptr;  // delivered
    printReport(program.rt, program.printer, job, run.detailKind);
    return;
  }
  if (printed) {
    printReport(program.rt, program.printer, summary, "summary-analysis");  // the device LPT1 is the printer
    return;
  }
  if (const auto failure = summary.writeTo(program.reportFile())) {
    program.rt.notify(failure.message());
    return;
  }
  ROUTE_FILE(program, std::string(program.GLO.RPT_FILE.clip()), 1);
}

}  // namespace korv::analysis
