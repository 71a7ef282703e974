// Two threads read a directory's entries: the caller and one helper that waits for work.
#include "platform/entry_reader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace entryreader {
namespace {

// Names are handed out at most this many at a time, so that a thread held up by a slow name
// leaves the rest to the other.
constexpr size_t kChunk = 8;
// Fewer names than this are read by the caller alone: waking the helper would cost more.
constexpr size_t kShared = 48;

struct Job {
  int dir;
  const char* const* names;
  size_t count;
  const char* key;
  dossys::EntryRead* out;
  AttributeReader read;
  std::atomic<size_t> next{0};
  std::atomic<bool> helped{false};  // the helper has finished its part
};

bool NoAttributes(int error) { return error == ENOTSUP || error == ENOSYS; }

void ReadOne(const Job& job, size_t i, bool* noAttributes) {
  dossys::EntryRead& e = job.out[i];
  e.stored = -1;
  e.storedError = 0;
  if (::fstatat(job.dir, job.names[i], &e.st, AT_SYMLINK_NOFOLLOW) != 0) {
    e.statError = errno;
    return;
  }
  e.statError = 0;
  if (job.key == nullptr || S_ISLNK(e.st.st_mode)) return;
  if (*noAttributes) {
    e.storedError = ENOTSUP;
    return;
  }
  e.stored = job.read(job.dir, job.names[i], job.key, e.value, sizeof e.value);
  if (e.stored < 0) {
    e.storedError = errno;
    *noAttributes = NoAttributes(errno);
  }
}

void Work(Job* job) {
  bool noAttributes = false;
  size_t from = job->next.load(std::memory_order_relaxed);
  for (;;) {
    if (from >= job->count) return;
    // A share of what is left, down to single names at the end: the other thread then never
    // waits long for this one's last names.
    const size_t take = std::clamp((job->count - from) / 4, size_t{1}, kChunk);
    if (!job->next.compare_exchange_weak(from, from + take)) continue;
    for (size_t i = from; i < from + take; ++i) ReadOne(*job, i, &noAttributes);
    from = job->next.load(std::memory_order_relaxed);
  }
}

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// The helper: started at the first large directory (or the first spare work), then waiting for the
// next one for as long as the program runs (it holds nothing between jobs). A walk lists directory
// after directory: the helper looks for the next job for a little while before it goes to sleep,
// as being woken costs about as much as reading a directory of a hundred names. Names offered go
// before spare work.
class Helper {
 public:
  Helper() { std::thread([this] { Loop(); }).detach(); }

  void Run(Job* job, dossys::Meanwhile meanwhile, void* context) {
    offered_.store(job);
    if (sleeping_.load()) {
      const std::lock_guard<std::mutex> lock(mutex_);
      wake_.notify_one();
    }
    if (meanwhile != nullptr) meanwhile(context);
    Work(job);
    // Not taken yet: withdrawn, as nothing is left to do. Taken: its last names are under way.
    Job* expected = job;
    if (offered_.compare_exchange_strong(expected, nullptr)) return;
    while (!job->helped.load(std::memory_order_acquire)) Pause();
  }

  void Offer(Piece piece) {
    for (std::atomic<Piece>& kind : pieces_) {
      Piece none = nullptr;
      if (kind.load() == piece || kind.compare_exchange_strong(none, piece) || none == piece) break;
    }
    spare_.store(true);
    if (sleeping_.load()) {
      const std::lock_guard<std::mutex> lock(mutex_);
      wake_.notify_one();
    }
  }

 private:
  // Pause loops the helper looks for work before sleeping (about 0.2 ms on a current machine).
  static constexpr int kLooks = 8192;

  bool TakeOffered() {
    Job* job = offered_.load();
    if (job == nullptr || !offered_.compare_exchange_strong(job, nullptr)) return false;
    Work(job);
    job->helped.store(true, std::memory_order_release);
    return true;
  }

  // Spare work piece by piece until none is left or names are offered; true when any was done.
  bool DoSpare() {
    if (!spare_.load(std::memory_order_relaxed) || !spare_.exchange(false)) return false;
    bool more = true;
    while (more && offered_.load() == nullptr) {
      more = false;
      for (std::atomic<Piece>& kind : pieces_) {
        const Piece piece = kind.load();
        if (piece != nullptr && offered_.load() == nullptr && piece()) more = true;
      }
    }
    if (more) spare_.store(true);  // interrupted: the rest after the names
    return true;
  }

  void Loop() {
    for (;;) {
      for (int look = 0; look < kLooks; ++look) {
        if (TakeOffered() || DoSpare()) {
          look = 0;
          continue;
        }
        Pause();
      }
      std::unique_lock<std::mutex> lock(mutex_);
      sleeping_.store(true);
      wake_.wait(lock, [this] { return offered_.load() != nullptr || spare_.load(); });
      sleeping_.store(false);
    }
  }

  std::atomic<Job*> offered_{nullptr};
  std::array<std::atomic<Piece>, 4> pieces_{};  // the kinds of spare work offered so far
  std::atomic<bool> spare_{false};
  std::atomic<bool> sleeping_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
};

// Never freed: the helper lives as long as the process.
Helper& TheHelper() {
  static Helper* const helper = new Helper();
  return *helper;
}

}  // namespace

int ReadAll(int dir, const char* const* names, size_t count, const char* key, dossys::EntryRead* out,
            AttributeReader read, dossys::Meanwhile meanwhile, void* context) {
  Job job{dir, names, count, key, out, read};
  if (count < kShared) {
    if (meanwhile != nullptr) meanwhile(context);
    Work(&job);
    return 0;
  }
  TheHelper().Run(&job, meanwhile, context);
  return 0;
}

void OfferSpareWork(Piece piece) { TheHelper().Offer(piece); }

}  // namespace entryreader
