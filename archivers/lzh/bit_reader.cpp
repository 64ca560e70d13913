#include "bit_reader.h"

#include <algorithm>

namespace lzh {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kPadding = 32;  // zero bytes after the data, so refills never read past the buffer

}  // namespace

// A small member gets a buffer of its size: filling 64 KiB for each of many small files costs more than their data.
BitReader::BitReader(archiver::ArchiveFile& file, std::uint64_t offset, std::uint64_t size)
    : file_(file),
      fileOffset_(offset),
      unread_(size),
      chunk_(static_cast<std::size_t>(std::min<std::uint64_t>(size, kChunk))),
      buffer_(archiver::allocateBlock(chunk_ + kPadding)),
      size_(size) {
  next_ = buffer_.get();
  dataEnd_ = next_;
  std::fill_n(buffer_.get(), kPadding, std::uint8_t{0});  // an empty member reads zeros too
  refillSlow();
}

void BitReader::refillSlow() {
  std::uint8_t* base = buffer_.get();
  if (unread_ == 0) {
    // More than eight bytes past the data means bits beyond it were taken.
    if (next_ > dataEnd_ + 8) exhausted_ = true;
    // Keep yielding zeros from the padding.
    if (next_ > dataEnd_ + kPadding / 2) {
      bufferStart_ += static_cast<std::uint64_t>(next_ - (dataEnd_ + 8));
      next_ = dataEnd_ + 8;
    }
    refillLimit_ = dataEnd_ + 8;
    return;
  }
  // Keep the bytes not yet taken and read the next chunk behind them.
  const std::size_t kept = next_ < dataEnd_ ? static_cast<std::size_t>(dataEnd_ - next_) : 0;
  bufferStart_ += static_cast<std::uint64_t>(next_ - base);
  std::memmove(base, next_, kept);
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(unread_, chunk_ - kept));
  const std::size_t got = file_.readAt(fileOffset_, base + kept, wanted);
  fileOffset_ += got;
  unread_ = got < wanted ? 0 : unread_ - got;  // a short read means the file ends early
  next_ = base;
  dataEnd_ = base + kept + got;
  std::fill_n(base + kept + got, kPadding, std::uint8_t{0});
  refillLimit_ = unread_ > 0 ? dataEnd_ - 8 : dataEnd_ + 8;
}

bool BitReader::overrun() const {
  const std::uint64_t taken = (bufferStart_ + static_cast<std::uint64_t>(next_ - buffer_.get())) * 8 - count_;
  return exhausted_ || taken > size_ * 8;
}

}  // namespace lzh
