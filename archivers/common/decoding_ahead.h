#pragma once
// Members decoded ahead on other threads, as both engines share it: large ones
// each on its own (RunAhead), small ones in batches (BatchAhead), waiting where
// a plan says, in a destination's spools or in memory for printing. The engine
// walks its members in order and offers each later one here.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "batch_ahead.h"
#include "destination.h"
#include "held_output.h"
#include "run_ahead.h"

namespace archiver {

// Where the members decoded ahead wait, and which of them may: into a folder, every member
// in the destination's spools; printing, those up to a size in memory, while the caller
// decodes the larger ones and, having nothing else to do, every other batch of small ones.
struct AheadPlan {
  std::function<std::unique_ptr<HeldBytes>(std::uint64_t size)> hold;  // nullptr while there is no room
  std::uint64_t largest = UINT64_MAX;
  bool shareSmall = false;
  std::size_t heldPerThread = kHeldPerThread;
  bool placed = true;  // each member goes to a file under its name: only safe names are worth decoding
};

AheadPlan intoFolder(Destination& destination);
AheadPlan printing(OutputHolds& holds);

class DecodingAhead {
 public:
  DecodingAhead(unsigned threads, const std::function<std::unique_ptr<AheadWorker>()>& makeWorker, AheadPlan plan);

  // Whether decoded members go to files under their names.
  bool placed() const { return plan_.placed; }
  // Whether a member of some size might be queued now.
  bool room() const { return run_.room(kSmallestAhead) || batches_.room(); }
  // Drops every member queued before index: the caller has passed them.
  void passTo(std::size_t index);

  enum class Offer { Queued, Passed, NoRoom };
  // Member index (indexes rise) of size bytes: queued to be decoded by job when wanted and
  // there is room; passed to the caller when not wanted, over the plan's bound or in the
  // caller's share of small ones; NoRoom when it should be offered again later.
  Offer offer(std::size_t index, std::uint64_t size, bool wanted, const std::function<AheadJob()>& job);

  // Member index when a worker has it or is at it, telling progress and calling meanwhile as
  // RunAhead::take does; nothing when the caller is to decode it, also after a worker could not.
  std::optional<RunAhead::Taken> take(std::size_t index, const std::function<bool(std::uint64_t)>& progress,
                                      const std::function<void()>& meanwhile);

  enum class Printed { ByCaller, Whole, Refused };
  // Prints member index in the very blocks its decoder gave when a worker decoded it cleanly
  // (Refused: out refused one); ByCaller otherwise, also after a failure ahead: the caller's
  // decoding then gives the one-thread output and outcome.
  Printed print(std::size_t index, ByteSink& out, const std::function<void()>& meanwhile);

  bool threadSpare() const { return run_.threadSpare(); }

 private:
  // Whether the next small member falls to the caller: with shareSmall, every other batch does,
  // from the second on, so that the first are decoded while the caller is at its first member.
  bool callersSmall() const { return plan_.shareSmall && (smallSeen_ / BatchAhead::kBatch) % 2 == 1; }

  AheadPlan plan_;
  RunAhead run_;
  BatchAhead batches_;
  std::size_t smallSeen_ = 0;  // small members passed
};

}  // namespace archiver
