// The log program run for tests (see tests/support/program_test.h).
#pragma once

#include "log/log_program.h"
#include "tests/support/program_test.h"

namespace korv::log {

class LogProgramTest : public korv::testing::ProgramTest<LogProgram> {};

}  // namespace korv::log
