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

}  // namespace

void tallyCatch(AnalysisProgram& program, ReportRun& run) {
  fillSummaryEntry(program.files.DTL, run.moons.ofCatch(program), run.tally.kind(), run.entry);
  run.tally.add(run.entry);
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
