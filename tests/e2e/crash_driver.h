// Crash consistency: the real korv, driven through a terminal to a location rename, a species
// rename, a trip move or a trip delete on a log, killed with SIGKILL at a chosen moment of the
// write, and the log checked afterwards: every file whole, no catch, remark or pattern without
// its trip, no name half renamed, no trip half moved or half deleted.
#pragma once

#include <filesystem>
#include <string>

namespace korv::testing {

enum class CrashOperation { LocationRename, SpeciesRename, TripMove, TripDelete };

const char* nameOf(CrashOperation operation);

struct CrashOutcome {
  bool reached = false;   // the program got as far as starting the write
  bool finished = false;  // the write was seen done before the kill
  int writeMs = 0;        // with no kill: how long the write took, from its key to its end
  // With no kill: when the files were first and last seen being written (a rollback journal
  // beside them), in ms after the key; -1 when never.
  int writeStartMs = -1;
  int writeEndMs = -1;
  bool inTransaction = false;  // the kill came while a write was open on the files
  std::string split;           // what the log shows half done or broken; empty when whole
};

// Runs `korv` in `directory` (a log to change), starts the operation, and kills the program
// `delayMs` after the key that starts the write (never, with a negative delay: the write is
// awaited).
CrashOutcome crashDuring(const std::filesystem::path& korv, const std::filesystem::path& directory, CrashOperation operation, int delayMs);

}  // namespace korv::testing
