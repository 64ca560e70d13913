#include "output_window.h"

#include <algorithm>

namespace lzh {
namespace {

constexpr std::size_t kWorkSize = 1 << 20;
constexpr std::size_t kSlack = OutputWindow::kMaxMatch + 32;  // a match started before stop, and a copy's overshoot (under 32 bytes)

}  // namespace

OutputWindow::OutputWindow(WindowStorage& storage, std::size_t history, std::uint64_t total,
                           archiver::ByteSink& sink)
    : history_(history), checkpoint_(storage.checkpoint()), remaining_(total), sink_(sink) {
  const std::size_t work = std::max(kWorkSize, history);
  base_ = storage.reserve(history + work + kSlack);
  work_ = base_ + history;
  workEnd_ = work_ + work;
  cursor_ = work_;
  flushed_ = work_;
  placeStop();
}

void OutputWindow::fillHistory(std::uint8_t value) { std::memset(base_, value, history_); }

void OutputWindow::placeStop() {
  const std::size_t room = std::min(static_cast<std::size_t>(workEnd_ - cursor_), checkpoint_);
  if (remaining_ <= room) {
    stop_ = cursor_ + remaining_;
    copyLimit_ = stop_;
  } else {
    stop_ = cursor_ + room;
    copyLimit_ = stop_ + kMaxMatch;
  }
}

bool OutputWindow::flush(std::uint8_t* cursor) {
  const std::size_t written = static_cast<std::size_t>(cursor - cursor_);
  remaining_ -= std::min<std::uint64_t>(written, remaining_);
  cursor_ = cursor;
  if (cursor_ > flushed_ && !sink_.write(flushed_, static_cast<std::size_t>(cursor_ - flushed_))) return false;
  flushed_ = cursor_;
  if (cursor_ >= workEnd_) {
    std::memmove(base_, cursor_ - history_, history_);
    cursor_ = work_;
    flushed_ = work_;
  }
  placeStop();
  return true;
}

}  // namespace lzh
