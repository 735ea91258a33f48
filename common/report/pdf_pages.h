// A print job as a PDF: the report's text (UTF-8, lines ended by line feeds, pages
// by form feeds) set page by page in a fixed-width font on Letter paper, 80 columns and up
// to 66 lines a page as on the line printer; the box-drawing and shading characters are drawn
// as lines and fills so that frames join whatever the font.
#pragma once

#include "common/values/problem.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korv {

// Writes the job to `file` (replaced whole); the reason when it could not.
Problem writePdf(std::string_view job, const std::filesystem::path& file);

}  // namespace korv
