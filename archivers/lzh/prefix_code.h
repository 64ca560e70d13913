#pragma once
// Canonical prefix codes decoded one bit at a time, for the rare methods
// whose speed does not matter: code lengths up to 31 and any symbol count.
#include <array>
#include <cstdint>

#include "bit_reader.h"

namespace lzh {

class PrefixCode {
 public:
  static constexpr unsigned kMaxSymbols = 289;
  static constexpr unsigned kMaxLength = 31;
  static constexpr int kInvalid = -1;

  // False when a length is too long or the lengths over-subscribe the code.
  // An empty or incomplete set builds; its unused code words decode as invalid.
  bool build(const std::uint8_t* lengths, unsigned count);
  // A code of one symbol that takes no bits.
  void setSingle(unsigned symbol);

  // The next symbol, or kInvalid for a code word no symbol has.
  int decode(BitReader& in) const;

 private:
  std::array<std::uint16_t, kMaxLength + 1> perLength_{};
  std::array<std::uint16_t, kMaxSymbols> sorted_{};  // symbols by code length, then by number
  unsigned maxLength_ = 0;
  int single_ = kInvalid;
};

}  // namespace lzh
