#pragma once
// Decodes small members ahead of the caller on one other thread, while the
// caller creates the files. Waking a thread for each member of a few KiB would
// cost more than decoding it, so members go over in batches: one hand-over and
// one wake-up for many. As with RunAhead, the caller walks the members in order
// and does everything the user sees; a member that did not decode cleanly
// ahead is decoded again by the caller, so its outcome is the one-thread one.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "run_ahead.h"

namespace archiver {

class BatchAhead {
 public:
  // Members go over this many at a time.
  static constexpr std::size_t kBatch = 32;

  // One worker, made by makeWorker on its own thread at the first batch; none when threads < 2.
  BatchAhead(unsigned threads, std::function<std::unique_ptr<AheadWorker>()> makeWorker);
  // Stops the worker and drops what it decoded that was not taken.
  ~BatchAhead();
  BatchAhead(const BatchAhead&) = delete;
  BatchAhead& operator=(const BatchAhead&) = delete;

  // Whether another member may be queued.
  bool room() const;
  // Queues member number index (indexes rise), to be decoded into held.
  void submit(std::size_t index, std::unique_ptr<HeldBytes> held, AheadJob job);
  // Drops every member queued before index: the caller has passed them.
  void passTo(std::size_t index);
  bool queued(std::size_t index) const;
  // Member index (queued): its data once decoded cleanly, after telling progress
  // what it produced; otherwise outcome.retry, and the caller decodes it itself.
  RunAhead::Taken take(std::size_t index, const std::function<bool(std::uint64_t)>& progress);

 private:
  struct Member {
    std::size_t index = 0;
    AheadJob decode;
    std::unique_ptr<HeldBytes> held;
    AheadOutcome outcome{MemberStatus::Ok, {}, true};  // until the worker decodes it
    std::uint64_t produced = 0;
  };
  struct Batch {
    std::vector<std::unique_ptr<Member>> members;
    std::atomic<bool> done{false};
  };

  void handOver();
  void work(std::unique_ptr<AheadWorker> worker);
  std::shared_ptr<Batch> next();

  std::function<std::unique_ptr<AheadWorker>()> makeWorker_;
  bool enabled_;
  // The caller's alone: members gathered for the next batch, and the batches
  // handed over and not yet passed (the first from member firstTaken_ on).
  std::vector<std::unique_ptr<Member>> gathering_;
  std::deque<std::shared_ptr<Batch>> handed_;
  std::size_t firstTaken_ = 0;
  std::size_t queued_ = 0;
  // Shared with the worker.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<Batch>> work_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace archiver
