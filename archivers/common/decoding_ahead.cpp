/*
 * Sends each later member either to workers, large ones to RunAhead and small ones to BatchAhead,
 * each with bytes from the plan's hold, or back to the caller. take and print return queued
 * members by index; passTo drops the earlier ones.
 */
#include "decoding_ahead.h"

namespace archiver {

AheadPlan intoFolder(Destination& destination) {
  return {[&destination](std::uint64_t size) -> std::unique_ptr<HeldBytes> { return destination.hold(size); }};
}

AheadPlan printing(OutputHolds& holds) {
  return {[&holds](std::uint64_t size) -> std::unique_ptr<HeldBytes> { return holds.hold(size); },
          OutputHolds::kLargest, true, kQueuedPerThread, false};
}

// run_ reads plan_.heldPerThread rather than plan, which has been moved from; this relies on plan_
// being declared before run_.
DecodingAhead::DecodingAhead(unsigned threads, const std::function<std::unique_ptr<AheadWorker>()>& makeWorker,
                             AheadPlan plan)
    : plan_(std::move(plan)), run_(threads, makeWorker, plan_.heldPerThread), batches_(threads, makeWorker) {}

void DecodingAhead::passTo(std::size_t index) {
  run_.passTo(index);
  batches_.passTo(index);
}

DecodingAhead::Offer DecodingAhead::offer(std::size_t index, std::uint64_t size, bool wanted,
                                          const std::function<AheadJob()>& job) {
  const bool large = size >= kSmallestAhead;
  if (!wanted || size > plan_.largest || (!large && callersSmall())) {
    smallSeen_ += large ? 0 : 1;
    return Offer::Passed;
  }
  if (large ? !run_.room(size) : !batches_.room()) return Offer::NoRoom;
  auto held = plan_.hold(size);
  if (!held) return Offer::NoRoom;
  // Queued small members count as well as passed ones, while NoRoom returns do not. So with
  // shareSmall the caller gets every other run of BatchAhead::kBatch small members, and a member
  // offered again is counted once.
  smallSeen_ += large ? 0 : 1;
  if (large)
    run_.submit(index, size, std::move(held), job());
  else
    batches_.submit(index, std::move(held), job());
  return Offer::Queued;
}

std::optional<RunAhead::Taken> DecodingAhead::take(std::size_t index, const std::function<bool(std::uint64_t)>& progress,
                                                   const std::function<void()>& meanwhile) {
  std::optional<RunAhead::Taken> taken;
  if (batches_.queued(index))
    taken = batches_.take(index, progress);
  else if (run_.queued(index))
    taken = run_.take(index, progress, meanwhile);
  // A retry outcome that was not cancelled sends the member back to the caller to decode.
  if (taken && taken->outcome.retry && !taken->cancelled) taken.reset();
  return taken;
}

DecodingAhead::Printed DecodingAhead::print(std::size_t index, ByteSink& out, const std::function<void()>& meanwhile) {
  const auto taken = take(index, [](std::uint64_t) { return true; }, meanwhile);
  if (!taken || !taken->data) return Printed::ByCaller;
  // The cast relies on the printing plan's holds being HeldOutput.
  return static_cast<HeldOutput&>(*taken->data).replay(out) ? Printed::Whole : Printed::Refused;
}

}  // namespace archiver
