#include "prefix_code.h"

namespace lzh {

bool PrefixCode::build(const std::uint8_t* lengths, unsigned count) {
  if (count > kMaxSymbols) return false;
  single_ = kInvalid;
  perLength_.fill(0);
  maxLength_ = 0;
  for (unsigned s = 0; s < count; ++s) {
    if (lengths[s] > kMaxLength) return false;
    ++perLength_[lengths[s]];
    if (lengths[s] > maxLength_) maxLength_ = lengths[s];
  }
  std::uint64_t left = 1;
  for (unsigned length = 1; length <= maxLength_; ++length) {
    left <<= 1;
    if (perLength_[length] > left) return false;
    left -= perLength_[length];
  }
  unsigned at = 0;
  for (unsigned length = 1; length <= maxLength_; ++length)
    for (unsigned s = 0; s < count; ++s)
      if (lengths[s] == length) sorted_[at++] = static_cast<std::uint16_t>(s);
  return true;
}

void PrefixCode::setSingle(unsigned symbol) {
  maxLength_ = 0;
  single_ = static_cast<int>(symbol);
}

int PrefixCode::decode(BitReader& in) const {
  if (single_ != kInvalid) return single_;
  in.refill();
  const std::uint32_t ahead = in.peek(32);  // every code word fits
  // code - first is the rank of the code word among those of its length.
  std::uint64_t code = 0, first = 0;
  unsigned index = 0;
  for (unsigned length = 1; length <= maxLength_; ++length) {
    code |= (ahead >> (32 - length)) & 1;
    const unsigned count = perLength_[length];
    if (code - first < count) {
      in.consume(length);
      return sorted_[index + static_cast<unsigned>(code - first)];
    }
    index += count;
    first = (first + count) << 1;
    code <<= 1;
  }
  in.consume(maxLength_);
  return kInvalid;
}

}  // namespace lzh
