// One run of a report behind a best-of list, from its first catch to its summary: how it
// prints and where it goes, and the summary's pass (the tally, the trips' moons, the key that
// stopped it, the printed details waiting for their summary). Each run starts afresh, so
// nothing of one analysis is left over for the next.
#pragma once

#include <span>
#include <string>

#include "analysis/procedures.h"
#include "analysis/summary/summary_engine.h"
#include "analysis/trip_moons.h"

namespace korv::analysis {

struct ReportRun {
  ReportRun(PrintMode printMode, ReportOutput to, SummaryKind kind) : mode(printMode), output(to), tally(kind) {}

  PrintMode mode;
  ReportOutput output;
  SummaryTally tally;  // of its kind of summary
  SummaryEntry entry;  // the catch being tallied, its room kept from one catch to the next
  TripMoons moons;
  KeyCode lastKey = key::None;  // the last key taken while the run read: Esc cancels a summary for the screen
  // A printed detail report waiting for its summary: the two go to the printer as one job.
  Report* detailJob = nullptr;
  std::string detailKind;

  bool printed() const { return output == ReportOutput::Printer; }
};

// The catch in the catch buffer, added to the run's tally.
void tallyCatch(AnalysisProgram& program, ReportRun& run);
// The summary of the run's tally: printed (after the detail report waiting for it, in its
// job), or written to the temporary report file and shown in the viewer.
void deliverSummary(AnalysisProgram& program, ReportRun& run);

}  // namespace korv::analysis
