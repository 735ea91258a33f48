// Memory tables: an ordered list of rows with 1-based positions, as the runtime numbers them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace korv {

template <typename Row>
class MemoryTable {
 public:
  // ADD at the end, or before 1-based `position` (a position past the end appends).
  void add(const Row& row) { rows_.push_back(row); }
  void add(const Row& row, size_t position) {
    const size_t index = position == 0 ? 0 : std::min(position - 1, rows_.size());
    rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(index), row);
  }

  // GET(n): nullptr when there is no such row.
  const Row* get(size_t position) const { return valid(position) ? &rows_[position - 1] : nullptr; }
  Row* get(size_t position) { return valid(position) ? &rows_[position - 1] : nullptr; }

  bool put(size_t position, const Row& row) {
    if (!valid(position)) return false;
    rows_[position - 1] = row;
    return true;
  }

  bool remove(size_t position) {
    if (!valid(position)) return false;
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(position - 1));
    return true;
  }

  void free() { rows_.clear(); }
  size_t records() const { return rows_.size(); }

  // SORT by a key of the row; rows with equal keys keep their order.
  template <typename KeyOf>
  void sort(KeyOf keyOf) {
    std::stable_sort(rows_.begin(), rows_.end(), [&](const Row& a, const Row& b) { return keyOf(a) < keyOf(b); });
  }

  auto begin() const { return rows_.begin(); }
  auto end() const { return rows_.end(); }

 private:
  bool valid(size_t position) const { return position >= 1 && position <= rows_.size(); }
  std::vector<Row> rows_;
};

}  // namespace korv
