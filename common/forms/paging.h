// The paging keys every paged screen takes alike (the report viewer, the charts): PgDn and
// PgUp the next and previous page, Home or Ctrl+PgUp the first, End or Ctrl+PgDn the last.
#pragma once

#include <cstddef>
#include <optional>

#include "common/screen/keys.h"

namespace korv {

enum class PageMove { Previous, Next, First, Last };

// The move a key asks for; nullopt for a key that is no paging key.
std::optional<PageMove> pageMoveOf(KeyCode key);

// The page a move leads to among `pages` (from 0); nullopt when there is none that way (the
// screen beeps).
std::optional<size_t> pageAfter(PageMove move, size_t at, size_t pages);

}  // namespace korv
