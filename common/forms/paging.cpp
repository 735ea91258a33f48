/*
 * Turns a key into a paging move and the move into a page index, with an empty result where there
 * is none.
 */
#include "common/forms/paging.h"

namespace korv {

std::optional<PageMove> pageMoveOf(KeyCode key) {
  if (key == key::PgDn) return PageMove::Next;
  if (key == key::PgUp) return PageMove::Previous;
  if (key == key::Home || key == key::CtrlPgUp) return PageMove::First;
  if (key == key::End || key == key::CtrlPgDn) return PageMove::Last;
  return std::nullopt;
}

std::optional<size_t> pageAfter(PageMove move, size_t at, size_t pages) {
  // Without this, pages - 1 below would wrap round to a huge index when there are no pages.
  if (pages == 0) return std::nullopt;
  switch (move) {
    case PageMove::Next: return at + 1 < pages ? std::optional<size_t>(at + 1) : std::nullopt;
    case PageMove::Previous: return at > 0 ? std::optional<size_t>(at - 1) : std::nullopt;
    case PageMove::First: return 0;
    case PageMove::Last: return pages - 1;
  }
  return std::nullopt;
}

}  // namespace korv
