// A bounded hand-over of batches from one thread that makes them to one that takes them: the
// maker waits while `depth` batches wait to be taken, the taker while none does. The maker
// says when it has made its last; the taker may refuse what is still to come.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace korv {

template <typename Batch>
class HandOver {
 public:
  explicit HandOver(size_t depth) : depth_(depth) {}

  // False when the taker has refused: nothing more is wanted.
  bool give(Batch batch) {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return waiting_.size() < depth_ || refused_; });
    if (refused_) return false;
    waiting_.push_back(std::move(batch));
    ready_.notify_one();
    return true;
  }
  void finish() {
    const std::lock_guard lock(mutex_);
    finished_ = true;
    ready_.notify_one();
  }

  // The next batch, in the order given; none once the maker has finished and all are taken.
  std::optional<Batch> take() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return !waiting_.empty() || finished_; });
    if (waiting_.empty()) return std::nullopt;
    Batch batch = std::move(waiting_.front());
    waiting_.pop_front();
    room_.notify_one();
    return batch;
  }
  void refuse() {
    const std::lock_guard lock(mutex_);
    refused_ = true;
    waiting_.clear();
    room_.notify_one();
  }

 private:
  const size_t depth_;
  std::mutex mutex_;
  std::condition_variable room_;
  std::condition_variable ready_;
  std::deque<Batch> waiting_;
  bool finished_ = false;
  bool refused_ = false;
};

}  // namespace korv
