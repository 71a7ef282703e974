// The helper thread's queue and its loop: asleep on a condition variable whenever no job is
// posted.
#include "platform/dos/helper/dos_helper_thread.h"

#include <sched.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace doshelper {
namespace {

constexpr size_t kJobs = static_cast<size_t>(Job::kCount);

class Helper {
 public:
  void Post(Job job, Piece piece) {
    const size_t k = static_cast<size_t>(job);
    bool wake = false;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!started_) {
        started_ = true;
        std::thread([this] { Loop(); }).detach();
      }
      pieces_[k] = piece;
      ++posts_[k];
      wake = sleeping_;
      sleeping_ = false;
    }
    if (wake) work_.notify_one();
  }

  void WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !started_ || (sleeping_ && !AnyPosted()); });
  }

 private:
  // Whether a job has work posted that no piece has yet been asked for since. The lock is held.
  [[nodiscard]] bool AnyPosted() const {
    for (size_t k = 0; k < kJobs; ++k) {
      if (posts_[k] != served_[k]) return true;
    }
    return false;
  }

  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      size_t k = 0;
      while (k < kJobs && posts_[k] == served_[k]) ++k;
      if (k == kJobs) {
        sleeping_ = true;
        idle_.notify_all();
        work_.wait(lock, [this] { return !sleeping_; });
        continue;
      }
      const uint64_t seen = posts_[k];
      const Piece piece = pieces_[k];
      lock.unlock();
      const bool more = piece();
      lock.lock();
      // A job with none left is served up to the post it was asked under; one posted again
      // while its last piece ran is asked again.
      if (!more) served_[k] = seen;
    }
  }

  std::mutex mutex_;              // guards everything below
  std::condition_variable work_;  // the helper sleeps on it
  std::condition_variable idle_;  // WaitIdle sleeps on it
  bool started_ = false;
  bool sleeping_ = false;
  std::array<Piece, kJobs> pieces_{};
  std::array<uint64_t, kJobs> posts_{};   // times each job was posted
  std::array<uint64_t, kJobs> served_{};  // the post up to which it was found to have none left
};

// Never freed: the helper lives as long as the process.
Helper& TheHelper() {
  static Helper* const helper = new Helper();
  return *helper;
}

}  // namespace

bool Available() {
  static const bool available = [] {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    return ::sched_getaffinity(0, sizeof cpus, &cpus) != 0 || CPU_COUNT(&cpus) > 1;
  }();
  return available;
}

void Post(Job job, Piece piece) { TheHelper().Post(job, piece); }

void WaitIdle() { TheHelper().WaitIdle(); }

}  // namespace doshelper
