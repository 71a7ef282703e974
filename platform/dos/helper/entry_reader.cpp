// A directory's entries read by the caller and the helper thread side by side.
#include "platform/dos/helper/entry_reader.h"

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>

#include "platform/dos/helper/dos_helper_thread.h"
#include "platform/host/dos_sys.h"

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
  EntryRead* out;
  std::atomic<size_t> next{0};
  bool helped = false;  // the helper has finished its part (guarded by gMutex)
};

bool NoAttributes(int error) { return error == ENOTSUP || error == ENOSYS; }

void ReadOne(const Job& job, size_t i, bool* noAttributes) {
  EntryRead& e = job.out[i];
  if (e.statError != 0) return;  // an injected fault
  e.stored = -1;
  e.storedError = 0;
  const dossys::Table& host = dossys::Calls();
  if (host.fstatat(job.dir, job.names[i], &e.st, AT_SYMLINK_NOFOLLOW) != 0) {
    e.statError = errno;
    return;
  }
  if (job.key == nullptr || S_ISLNK(e.st.st_mode)) return;
  if (*noAttributes) {
    e.storedError = ENOTSUP;
    return;
  }
  e.stored = host.getxattr(job.dir, job.names[i], job.key, e.value, sizeof e.value);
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

std::mutex gMutex;                // guards gOffered and each job's helped
std::condition_variable gHelped;  // the caller sleeps on it for the helper's last names
Job* gOffered = nullptr;          // the job the helper may take a part of

// The helper's piece: its part of the job offered, if any.
bool HelpOffered() {
  Job* job = nullptr;
  {
    const std::lock_guard<std::mutex> lock(gMutex);
    std::swap(job, gOffered);
  }
  if (job == nullptr) return false;
  Work(job);
  {
    const std::lock_guard<std::mutex> lock(gMutex);
    job->helped = true;
  }
  gHelped.notify_one();
  return true;
}

}  // namespace

void ReadAll(int dir, const char* const* names, size_t count, const char* key, EntryRead* out,
             Meanwhile meanwhile, void* context) {
  Job job{dir, names, count, key, out};
  for (size_t i = 0; i < count; ++i) {
    out[i].statError = dossys::CountedAs(dossys::Call::kFstatat) == 0 ? 0 : errno;
  }
  const bool shared = count >= kShared && doshelper::Available();
  if (shared) {
    {
      const std::lock_guard<std::mutex> lock(gMutex);
      gOffered = &job;
    }
    doshelper::Post(doshelper::Job::kEntries, HelpOffered);
  }
  if (meanwhile != nullptr) meanwhile(context);
  Work(&job);
  if (!shared) return;
  // Not taken yet: withdrawn, as nothing is left to do. Taken: its last names are under way.
  std::unique_lock<std::mutex> lock(gMutex);
  if (gOffered == &job) {
    gOffered = nullptr;
    return;
  }
  gHelped.wait(lock, [&job] { return job.helped; });
}

}  // namespace entryreader
