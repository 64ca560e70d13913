/*
 * Gathers queued members into batches of kBatch and hands full batches to a single worker thread
 * through work_; the caller then collects results in index order through take. Only the caller
 * touches gathering_, handed_, firstTaken_ and queued_. The worker sees only work_ and each Batch,
 * whose done flag, set under mutex_, publishes the decoded members. queued_ counts gathered and
 * handed members not yet passed, and room() bounds it by kRoom.
 */
#include "batch_ahead.h"

namespace archiver {
namespace {

// At most this many members wait decoded or queued.
constexpr std::size_t kRoom = 2 * BatchAhead::kBatch;

// Counts what a member produced.
class CountingSink : public ByteSink {
 public:
  // produced grows only after the target took the bytes; take later reports that count to
  // progress.
  CountingSink(ByteSink& target, std::uint64_t& produced) : target_(target), produced_(produced) {}
  bool write(const std::uint8_t* data, std::size_t size) override {
    if (!target_.write(data, size)) return false;
    produced_ += size;
    return true;
  }

 private:
  ByteSink& target_;
  std::uint64_t& produced_;
};

}  // namespace

// Below two threads room() stays false, so the caller decodes every member itself.
BatchAhead::BatchAhead(unsigned threads, std::function<std::unique_ptr<AheadWorker>()> makeWorker)
    : makeWorker_(std::move(makeWorker)), enabled_(threads >= 2) {}

BatchAhead::~BatchAhead() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    // Batches the worker has not yet taken are dropped; the one it is decoding stops before its
    // next member, where stopping_ is checked.
    work_.clear();
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool BatchAhead::room() const { return enabled_ && queued_ < kRoom; }

void BatchAhead::submit(std::size_t index, std::unique_ptr<HeldBytes> held, AheadJob job) {
  auto member = std::make_unique<Member>();
  member->index = index;
  member->decode = std::move(job);
  member->held = std::move(held);
  gathering_.push_back(std::move(member));
  ++queued_;
  if (gathering_.size() >= kBatch) handOver();
}

void BatchAhead::handOver() {
  if (gathering_.empty()) return;
  auto batch = std::make_shared<Batch>();
  batch->members = std::move(gathering_);
  gathering_.clear();
  handed_.push_back(batch);
  {
    const std::lock_guard lock(mutex_);
    work_.push_back(std::move(batch));
  }
  changed_.notify_all();
  if (!thread_.joinable()) thread_ = std::thread([this] { work(makeWorker_()); });
}

void BatchAhead::passTo(std::size_t index) {
  while (!handed_.empty()) {
    const auto& members = handed_.front()->members;
    // Members of the front batch below index are passed, each one leaving queued_. A fully passed
    // batch is popped, dropping the caller's reference, so the worker, seeing use_count 1, skips
    // the rest of it.
    for (; firstTaken_ < members.size() && members[firstTaken_]->index < index; ++firstTaken_) --queued_;
    if (firstTaken_ < members.size()) return;
    handed_.pop_front();
    firstTaken_ = 0;
  }
  std::size_t passed = 0;
  while (passed < gathering_.size() && gathering_[passed]->index < index) ++passed;
  gathering_.erase(gathering_.begin(), gathering_.begin() + static_cast<std::ptrdiff_t>(passed));
  queued_ -= passed;
}

bool BatchAhead::queued(std::size_t index) const {
  const auto holds = [index](const auto& members, std::size_t from) {
    for (std::size_t i = from; i < members.size(); ++i)
      if (members[i]->index == index) return true;
    return false;
  };
  for (std::size_t b = 0; b < handed_.size(); ++b)
    if (holds(handed_[b]->members, b == 0 ? firstTaken_ : 0)) return true;
  return holds(gathering_, 0);
}

RunAhead::Taken BatchAhead::take(std::size_t index, const std::function<bool(std::uint64_t)>& progress) {
  passTo(index);
  RunAhead::Taken taken;
  taken.outcome.retry = true;
  // Nothing handed over means the member is at gathering_'s front, since passTo dropped the lower
  // ones. The caller decodes it, and the rest go over now as a short batch.
  if (handed_.empty()) {
    // Not handed over yet: the caller decodes this one while the worker takes the rest.
    gathering_.erase(gathering_.begin());
    --queued_;
    handOver();
    return taken;
  }
  const std::shared_ptr<Batch> batch = handed_.front();
  if (!batch->done.load(std::memory_order_acquire)) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return batch->done.load(std::memory_order_acquire); });
  }
  Member& member = *batch->members[firstTaken_];
  // The local batch pointer keeps member alive even when passTo(index + 1) pops its batch.
  passTo(index + 1);
  // A failed member, or one still marked retry (such as one the worker skipped), is left for the
  // caller to decode again.
  if (member.outcome.status != MemberStatus::Ok || member.outcome.retry) return taken;
  taken.outcome = member.outcome;
  if (member.produced > 0 && !progress(member.produced)) {
    taken.cancelled = true;
    return taken;
  }
  taken.data = std::move(member.held);
  return taken;
}

std::shared_ptr<BatchAhead::Batch> BatchAhead::next() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stopping_ || !work_.empty(); });
  if (stopping_) return nullptr;
  auto batch = std::move(work_.front());
  work_.pop_front();
  return batch;
}

void BatchAhead::work(std::unique_ptr<AheadWorker> worker) {
  while (const std::shared_ptr<Batch> batch = next()) {
    for (const auto& member : batch->members) {
      // Once the caller has passed the whole batch, nobody waits for the rest.
      if (stopping_ || batch.use_count() == 1) break;
      CountingSink sink(*member->held, member->produced);
      member->outcome = member->decode(*worker, sink);
    }
    {
      const std::lock_guard lock(mutex_);
      // done is set under mutex_ so that a take between its check and its wait cannot miss the
      // notify.
      batch->done.store(true, std::memory_order_release);
    }
    changed_.notify_all();
  }
}

}  // namespace archiver
