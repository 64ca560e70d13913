#include "run_ahead.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace archiver {

struct RunAhead::Job {
  std::size_t index = 0;
  std::uint64_t size = 0;
  AheadJob decode;
  std::unique_ptr<HeldBytes> held;
  std::atomic<std::uint64_t> produced{0};
  std::atomic<bool> abandoned{false};
  bool started = false;
  bool done = false;
  bool onDisk = false;  // done, its bytes in a temporary file
  AheadOutcome outcome;
};

namespace {

// Counts what the member produced and refuses more once nobody wants it.
class WorkerSink : public ByteSink {
 public:
  WorkerSink(ByteSink& target, std::atomic<std::uint64_t>& produced, const std::atomic<bool>& abandoned)
      : target_(target), produced_(produced), abandoned_(abandoned) {}
  bool write(const std::uint8_t* data, std::size_t size) override {
    if (abandoned_.load(std::memory_order_relaxed) || !target_.write(data, size)) return false;
    produced_.fetch_add(size, std::memory_order_relaxed);
    return true;
  }

 private:
  ByteSink& target_;
  std::atomic<std::uint64_t>& produced_;
  const std::atomic<bool>& abandoned_;
};

// How often the caller looks at a member it waits for, and in what steps it tells progress.
constexpr auto kProgressEvery = std::chrono::milliseconds(20);
constexpr std::uint64_t kProgressStep = 1 << 20;

}  // namespace

unsigned decodeThreads(unsigned requested) {
  if (requested > 0) return requested;
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
}

RunAhead::RunAhead(unsigned threads, std::function<std::unique_ptr<AheadWorker>()> makeWorker, std::size_t heldPerThread)
    : makeWorker_(std::move(makeWorker)) {
  if (threads < 2) return;
  threadLimit_ = threads;
  room_ = heldPerThread * threads * kHeldUnit;
  mostQueued_ = kQueuedPerThread * static_cast<std::size_t>(threads);
}

RunAhead::~RunAhead() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    for (const auto& job : jobs_) job->abandoned = true;
    jobs_.clear();
  }
  changed_.notify_all();
  for (auto& thread : threads_) thread.join();
}

bool RunAhead::room(std::uint64_t expectedSize) const {
  const auto inMemory = [](std::uint64_t size) { return size <= kHeldUnit ? size : 0; };
  const std::lock_guard lock(mutex_);
  if (jobs_.size() >= mostQueued_) return false;
  std::uint64_t busy = inMemory(expectedSize);
  for (const auto& job : jobs_)
    if (!job->done || !job->onDisk) busy += inMemory(job->size);
  return busy <= room_;
}

void RunAhead::submit(std::size_t index, std::uint64_t expectedSize, std::unique_ptr<HeldBytes> held, AheadJob decode) {
  auto job = std::make_shared<Job>();
  job->index = index;
  job->size = expectedSize;
  job->decode = std::move(decode);
  job->held = std::move(held);
  {
    const std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  changed_.notify_all();
  // Workers start as members come for them: an archive of one member starts none.
  if (threads_.size() < threadLimit_) threads_.emplace_back([this] { work(makeWorker_()); });
}

void RunAhead::passTo(std::size_t index) {
  const std::lock_guard lock(mutex_);
  while (!jobs_.empty() && jobs_.front()->index < index) {
    jobs_.front()->abandoned = true;
    jobs_.pop_front();
  }
}

bool RunAhead::queued(std::size_t index) const {
  const std::lock_guard lock(mutex_);
  return std::any_of(jobs_.begin(), jobs_.end(), [&](const auto& job) { return job->index == index; });
}

bool RunAhead::threadSpare() const {
  const std::lock_guard lock(mutex_);
  const auto waiting = static_cast<std::size_t>(
      std::count_if(jobs_.begin(), jobs_.end(), [](const auto& job) { return !job->started; }));
  return decoding_ + waiting + 1 < threadLimit_;
}

// Progress is told in fixed steps and at the end, the same calls whatever the
// timing, so that Cancel lands inside a member as it does on one thread.
RunAhead::Taken RunAhead::take(std::size_t index, const std::function<bool(std::uint64_t)>& progress,
                               const std::function<void()>& meanwhile) {
  passTo(index);
  std::unique_lock lock(mutex_);
  const std::shared_ptr<Job> job = jobs_.front();
  jobs_.pop_front();
  if (!job->started) {  // no worker came to it: the caller's own thread is as good
    Taken own;
    own.outcome.retry = true;
    return own;
  }
  std::uint64_t told = 0;
  for (;;) {
    const bool done = job->done;
    const std::uint64_t finished = finished_;
    const std::uint64_t produced = job->produced.load(std::memory_order_relaxed);
    lock.unlock();
    while (told + kProgressStep <= produced || (done && told < produced)) {
      told = std::min(told + kProgressStep, produced);
      if (progress(told)) continue;
      job->abandoned = true;
      Taken cancelled;
      cancelled.cancelled = true;
      return cancelled;
    }
    if (done) break;
    // A worker that finished may find nothing queued: the walk cannot queue more until this member is taken.
    if (meanwhile) meanwhile();
    lock.lock();
    changed_.wait_for(lock, kProgressEvery, [&] { return job->done || finished_ != finished; });
  }
  Taken taken;
  taken.outcome = std::move(job->outcome);
  if (taken.outcome.status == MemberStatus::Ok) taken.data = std::move(job->held);
  return taken;
}

std::shared_ptr<RunAhead::Job> RunAhead::next() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_) return nullptr;
    // The largest first: one started last would leave the other cores idle at the end.
    std::shared_ptr<Job> largest;
    for (const auto& job : jobs_)
      if (!job->started && (!largest || job->size > largest->size)) largest = job;
    if (largest) {
      largest->started = true;
      ++decoding_;
      return largest;
    }
    changed_.wait(lock);
  }
}

void RunAhead::work(std::unique_ptr<AheadWorker> worker) {
  while (const std::shared_ptr<Job> job = next()) {
    WorkerSink sink(*job->held, job->produced, job->abandoned);
    AheadOutcome outcome = job->decode(*worker, sink);
    if (outcome.status == MemberStatus::WriteFailed && outcome.reason.empty()) outcome.reason = job->held->error();
    {
      const std::lock_guard lock(mutex_);
      job->outcome = std::move(outcome);
      job->done = true;
      --decoding_;
      job->onDisk = job->held->onDisk();
      ++finished_;
      if (job->abandoned) job->held.reset();  // removes what it spilled, here rather than on the caller's thread
    }
    changed_.notify_all();
  }
}

}  // namespace archiver
