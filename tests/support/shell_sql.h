// SQL run on a data file behind the record layer's back, as the sqlite3 shell or another tool
// would: to change a file the way a user could, or to look at what it holds.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace korv::testing {

// Runs the statements; a failure is a test failure (with SQLite's message).
void shellRun(const std::filesystem::path& file, const std::string& sql);
// The rows of a query, each row's columns joined by '|'.
std::vector<std::string> shellRows(const std::filesystem::path& file, const std::string& sql);

}  // namespace korv::testing
