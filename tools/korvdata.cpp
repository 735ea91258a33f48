// korvdata: prepares data directories for korv.
//   korvdata init DIR                       the twelve data files, empty (existing ones are kept)
//   korvdata generate DIR [CATCHES] [SEED]  a synthetic fishing log of about CATCHES catches
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/records/data_files.h"
#include "common/runtime/clock.h"
#include "tools/fishing_log_generator.h"

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (argc < 3 || (command != "init" && command != "generate")) {
    std::fprintf(stderr, "usage: korvdata init DIR\n       korvdata generate DIR [CATCHES] [SEED]\n");
    return 2;
  }
  const std::filesystem::path directory = argv[2];
  if (std::string error = korv::createDataFiles(directory); !error.empty()) {
    std::fprintf(stderr, "korvdata: %s\n", error.c_str());
    return 1;
  }
  if (command == "init") return 0;

  korv::GeneratorOptions options;
  options.today = korv::SystemClock().today();
  if (argc > 3) options.catches = std::atoll(argv[3]);
  if (argc > 4) options.seed = static_cast<uint32_t>(std::atol(argv[4]));
  korv::DataFiles files;
  for (korv::RecordFile* file : files.all()) {
    if (korv::Result opened = file->open(directory); !opened) {
      std::fprintf(stderr, "korvdata: %s: %s\n", std::string(file->fileName()).c_str(), std::string(opened.text()).c_str());
      return 1;
    }
  }
  if (files.DTL.records() > 0) {
    std::fprintf(stderr, "korvdata: %s already holds a fishing log\n", directory.c_str());
    return 1;
  }
  if (std::string error = korv::generateFishingLog(files, options); !error.empty()) {
    std::fprintf(stderr, "korvdata: %s\n", error.c_str());
    return 1;
  }
  std::printf("%lld trips, %lld catches\n", static_cast<long long>(files.HDR.records()),
              static_cast<long long>(files.DTL.records()));
  return 0;
}
