#include "huffman_table.h"

#include <algorithm>

namespace lzh {

std::uint32_t HuffmanTable::leaf(unsigned symbol, unsigned length) const {
  if (values_) return length | (values_[symbol] << kSymbolShift);
  return (symbol < 256 ? kByte : 0) | length | (symbol << kSymbolShift);
}

HuffmanTable::HuffmanTable(unsigned symbols, unsigned rootBits, const std::uint32_t* values)
    : symbols_(symbols),
      rootBits_(rootBits),
      values_(values),
      // Each code longer than the root bits needs at most one second-level table of its own.
      entries_((1u << rootBits) + (std::min(1u << rootBits, symbols) << (kMaxLength - rootBits))) {}

void HuffmanTable::setSingle(unsigned symbol) {
  std::fill_n(entries_.begin(), 1u << rootBits_, leaf(symbol, 0));
}

bool HuffmanTable::build(const std::uint8_t* lengths, unsigned count) {
  if (count > symbols_) return false;
  unsigned perLength[kMaxLength + 1] = {};
  unsigned maxLength = 0;
  for (unsigned s = 0; s < count; ++s) {
    if (lengths[s] > kMaxLength) return false;
    ++perLength[lengths[s]];
    maxLength = std::max<unsigned>(maxLength, lengths[s]);
  }
  if (maxLength == 0) return false;
  // Kraft: more codes of a length than are left makes the code ambiguous.
  long left = 1;
  for (unsigned length = 1; length <= kMaxLength; ++length) {
    left = (left << 1) - perLength[length];
    if (left < 0) return false;
  }
  unsigned nextCode[kMaxLength + 2] = {};
  for (unsigned length = 1, code = 0; length <= kMaxLength; ++length) {
    nextCode[length] = code;
    code = (code + perLength[length]) << 1;
  }

  const unsigned root = rootBits_;
  const unsigned subBits = maxLength > root ? maxLength - root : 0;
  // Canonical codes fill the root table from the bottom with the short codes;
  // only the rest (links, and codes an incomplete set leaves unused) starts
  // empty. Second-level tables are full unless the set is incomplete.
  std::uint32_t shortCodes = 0;
  for (unsigned length = 1; length <= std::min(root, maxLength); ++length) shortCodes += perLength[length] << (root - length);
  std::fill(entries_.begin() + shortCodes, entries_.begin() + (1u << root), kUnused);
  const bool complete = left == 0;
  std::uint32_t used = 1u << root;
  for (unsigned s = 0; s < count; ++s) {
    const unsigned length = lengths[s];
    if (length == 0) continue;
    const unsigned code = nextCode[length]++;
    const std::uint32_t entry = leaf(s, length);
    if (length <= root) {
      std::fill_n(entries_.begin() + (code << (root - length)), 1u << (root - length), entry);
      continue;
    }
    std::uint32_t& link = entries_[code >> (length - root)];
    if (!(link & kLink)) {
      if (!complete) std::fill_n(entries_.begin() + used, 1u << subBits, kUnused);
      link = kLink | subBits | (used << kSymbolShift);
      used += 1u << subBits;
    }
    const unsigned rest = code & ((1u << (length - root)) - 1);
    const unsigned shift = maxLength - length;
    std::fill_n(entries_.begin() + (link >> kSymbolShift) + (rest << shift), 1u << shift, entry);
  }
  return true;
}

}  // namespace lzh
