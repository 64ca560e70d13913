#pragma once
// Decodes members ahead of the one being extracted, on other threads. The
// caller still walks the members in order and does everything the user sees
// there: every question, the progress, the outcome of each member. A worker
// only turns a member's data into HeldBytes, which the caller then places
// under the member's name, prints, or drops; nothing a worker decoded is left behind.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "held_bytes.h"

namespace archiver {

// What one worker keeps from member to member: its own reading of the archive, tables, windows.
class AheadWorker {
 public:
  virtual ~AheadWorker() = default;
};

struct AheadOutcome {
  MemberStatus status = MemberStatus::Ok;
  std::string reason;
  bool retry = false;  // the worker could not read the archive: the caller decodes the member itself
};

// Decodes one member into sink on a worker thread.
using AheadJob = std::function<AheadOutcome(AheadWorker& worker, ByteSink& sink)>;

// Members each thread may keep decoding or waiting in memory when extracting into a folder,
// counted in units of kHeldUnit.
inline constexpr std::size_t kHeldPerThread = 2;
// A member counts its size against that room, up to this much; a larger one costs no room
// into a folder, where it goes to its temporary file from its first block. Counting every
// member alike stopped the look-ahead after a few of 150 KiB, and the other cores idled
// while the caller decoded a large member.
inline constexpr std::uint64_t kHeldUnit = 1 << 20;
// Members queued per thread at most, most of them waiting in temporary files when extracting.
inline constexpr std::size_t kQueuedPerThread = 8;

class RunAhead {
 public:
  // Up to threads workers, each made by makeWorker on its own thread when a member is
  // submitted; none when threads < 2. Each thread may keep heldPerThread units of
  // kHeldUnit decoding or waiting in memory.
  RunAhead(unsigned threads, std::function<std::unique_ptr<AheadWorker>()> makeWorker,
           std::size_t heldPerThread = kHeldPerThread);
  // Stops the workers and removes what they decoded that was not taken.
  ~RunAhead();
  RunAhead(const RunAhead&) = delete;
  RunAhead& operator=(const RunAhead&) = delete;

  // Whether a member of expectedSize may be queued now; never when nothing runs ahead.
  // Members decoding or waiting decoded in memory are bounded per thread by their sizes;
  // one waiting in its temporary file costs no memory, so the look-ahead reaches past it,
  // up to a bound on open files.
  bool room(std::uint64_t expectedSize) const;
  // Queues member number index (indexes rise), to be decoded into held; workers take the
  // largest expectedSize queued first.
  void submit(std::size_t index, std::uint64_t expectedSize, std::unique_ptr<HeldBytes> held, AheadJob job);
  // Drops every member queued before index: the caller has passed them.
  void passTo(std::size_t index);
  bool queued(std::size_t index) const;
  // Whether fewer members decode or wait for a worker than the threads beside the caller's
  // own: only then does a thread writing behind the caller's decoding find a core of its own.
  bool threadSpare() const;

  struct Taken {
    AheadOutcome outcome;
    std::unique_ptr<HeldBytes> data;  // set when the outcome is Ok
    bool cancelled = false;            // progress said stop
  };
  // Waits for member index (queued), telling progress how many bytes it has
  // produced now and then, on this thread; progress returning false cancels.
  // While it waits it calls meanwhile now and then, and whenever a member is done; it may queue more.
  Taken take(std::size_t index, const std::function<bool(std::uint64_t)>& progress,
             const std::function<void()>& meanwhile = {});

 private:
  struct Job;
  void work(std::unique_ptr<AheadWorker> worker);
  std::shared_ptr<Job> next();

  std::function<std::unique_ptr<AheadWorker>()> makeWorker_;
  std::size_t threadLimit_ = 0;
  std::uint64_t room_ = 0;
  std::size_t mostQueued_ = 0;
  std::size_t decoding_ = 0;  // members started and not done
  std::uint64_t finished_ = 0;  // members done so far, for a waiting caller to notice
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<Job>> jobs_;  // queued, in order, until taken or passed
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Smaller members are decoded on the caller's thread: handing them over would cost more than it saves.
inline constexpr std::uint64_t kSmallestAhead = 128 * 1024;

// Every thread keeps up to 2 MiB of members waiting decoded in memory besides its own
// buffers: on a processor with more cores than this, an extraction takes this many.
inline constexpr unsigned kMostThreads = 8;

// The threads an extraction may use: requested, or as many as the processor has (at most
// kMostThreads) when 0. With one, everything stays on the caller's thread.
unsigned decodeThreads(unsigned requested);

}  // namespace archiver
