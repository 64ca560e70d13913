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
      entries_(std::make_unique_for_overwrite<std::uint32_t[]>((1u << rootBits) +
                                                              (std::min(1u << rootBits, symbols) << (kMaxLength - rootBits)))),
      order_(symbols) {
  std::fill_n(entries_.get(), 1u << rootBits, kUnused);  // a table never built decodes nothing
}

void HuffmanTable::setSingle(unsigned symbol) {
  std::fill_n(entries_.get(), 1u << rootBits_, leaf(symbol, 0));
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
  // Symbols by code length, in order within each length: the order canonical
  // codes are given in, so that each length's codes fill consecutive spans of
  // one size (a fill of a size that changes from symbol to symbol mispredicts).
  unsigned firstOfLength[kMaxLength + 2] = {};
  for (unsigned length = 1; length <= kMaxLength; ++length)
    firstOfLength[length + 1] = firstOfLength[length] + perLength[length];
  for (unsigned s = 0; s < count; ++s)
    if (lengths[s]) order_[firstOfLength[lengths[s]]++] = static_cast<std::uint16_t>(s);

  const unsigned root = rootBits_;
  const unsigned subBits = maxLength > root ? maxLength - root : 0;
  // Canonical codes fill the root table from the bottom with the short codes;
  // only the rest (links, and codes an incomplete set leaves unused) starts
  // empty. Second-level tables are full unless the set is incomplete.
  std::uint32_t* entries = entries_.get();
  std::uint32_t at = 0;
  const std::uint16_t* symbol = order_.data();
  for (unsigned length = 1; length <= std::min(root, maxLength); ++length) {
    const std::uint32_t span = 1u << (root - length);
    for (const std::uint16_t* end = symbol + perLength[length]; symbol < end; ++symbol, at += span)
      std::fill_n(entries + at, span, leaf(*symbol, length));
  }
  std::fill(entries + at, entries + (1u << root), kUnused);
  const bool complete = left == 0;
  std::uint32_t used = 1u << root;
  std::uint32_t code = at;  // the long codes' first root-bit prefix follows the short codes
  for (unsigned length = root + 1; length <= maxLength; ++length) {
    code <<= 1;
    const unsigned shift = maxLength - length;
    for (const std::uint16_t* end = symbol + perLength[length]; symbol < end; ++symbol, ++code) {
      std::uint32_t& link = entries[code >> (length - root)];
      if (!(link & kLink)) {
        if (!complete) std::fill_n(entries + used, 1u << subBits, kUnused);
        link = kLink | subBits | (used << kSymbolShift);
        used += 1u << subBits;
      }
      const unsigned rest = code & ((1u << (length - root)) - 1);
      std::fill_n(entries + (link >> kSymbolShift) + (rest << shift), 1u << shift, leaf(*symbol, length));
    }
  }
  return true;
}

}  // namespace lzh
