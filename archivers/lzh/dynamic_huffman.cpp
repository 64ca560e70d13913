// -lh1-: an adaptive Huffman code for literals and match lengths, whose tree
// is reshaped after every symbol, and a fixed code for the upper six bits of
// the match position.
#include <algorithm>
#include <array>

#include "common/match_copy.h"
#include "decoders.h"

namespace lzh {
namespace {

constexpr unsigned kSymbols = 314;  // 256 literals and match lengths 3..60
constexpr unsigned kNodes = 2 * kSymbols - 1;
constexpr unsigned kRoot = kNodes - 1;
constexpr unsigned kMaxFrequency = 0x8000;

class AdaptiveTree {
 public:
  AdaptiveTree() {
    for (unsigned i = 0; i < kSymbols; ++i) {
      frequency_[i] = 1;
      child_[i] = i + kNodes;
      parent_[i + kNodes] = i;
    }
    for (unsigned i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
      frequency_[j] = frequency_[i] + frequency_[i + 1];
      child_[j] = i;
      parent_[i] = parent_[i + 1] = j;
    }
    frequency_[kNodes] = 0xFFFF;  // a sentinel above every real frequency
    parent_[kRoot] = 0;
  }

  unsigned decode(BitReader& in) {
    unsigned node = child_[kRoot];
    in.refill();
    for (unsigned ready = 56; node < kNodes; --ready) {
      if (ready == 0) {
        in.refill();
        ready = 56;
      }
      node = child_[node + in.peek(1)];
      in.consume(1);
    }
    const unsigned symbol = node - kNodes;
    update(symbol);
    return symbol;
  }

 private:
  // Halves all frequencies and rebuilds the tree, so that counts stay bounded.
  void rebuild() {
    unsigned j = 0;
    for (unsigned i = 0; i < kNodes; ++i)
      if (child_[i] >= kNodes) {
        frequency_[j] = (frequency_[i] + 1) / 2;
        child_[j] = child_[i];
        ++j;
      }
    for (unsigned i = 0, node = kSymbols; node < kNodes; i += 2, ++node) {
      const unsigned sum = frequency_[i] + frequency_[i + 1];
      unsigned k = node;
      while (k > 0 && sum < frequency_[k - 1]) --k;
      std::copy_backward(frequency_.begin() + k, frequency_.begin() + node, frequency_.begin() + node + 1);
      std::copy_backward(child_.begin() + k, child_.begin() + node, child_.begin() + node + 1);
      frequency_[k] = sum;
      child_[k] = i;
    }
    for (unsigned i = 0; i < kNodes; ++i) {
      const unsigned k = child_[i];
      parent_[k] = i;
      if (k < kNodes) parent_[k + 1] = i;
    }
  }

  // Counts the symbol and swaps nodes so that the frequencies stay in order.
  void update(unsigned symbol) {
    if (frequency_[kRoot] == kMaxFrequency) rebuild();
    unsigned node = parent_[symbol + kNodes];
    do {
      const unsigned count = ++frequency_[node];
      unsigned swapWith = node + 1;
      if (count > frequency_[swapWith]) {
        while (count > frequency_[swapWith + 1]) ++swapWith;
        frequency_[node] = frequency_[swapWith];
        frequency_[swapWith] = count;
        const unsigned movedChild = child_[node];
        parent_[movedChild] = swapWith;
        if (movedChild < kNodes) parent_[movedChild + 1] = swapWith;
        const unsigned otherChild = child_[swapWith];
        child_[swapWith] = movedChild;
        parent_[otherChild] = node;
        if (otherChild < kNodes) parent_[otherChild + 1] = node;
        child_[node] = otherChild;
        node = swapWith;
      }
      node = parent_[node];
    } while (node != 0);
  }

  std::array<unsigned, kNodes + 1> frequency_{};
  std::array<unsigned, kNodes> child_{};
  std::array<unsigned, kNodes + kSymbols> parent_{};
};

// The fixed code of the upper six position bits: 1 code of 3 bits, 3 of 4, 8 of 5, 12 of 6, 24 of 7, 16 of 8.
const HuffmanTable& upperPositionCode() {
  static const HuffmanTable table = [] {
    std::uint8_t lengths[64];
    unsigned i = 0;
    const std::pair<unsigned, std::uint8_t> groups[] = {{1, 3}, {3, 4}, {8, 5}, {12, 6}, {24, 7}, {16, 8}};
    for (const auto& [count, length] : groups)
      for (unsigned k = 0; k < count; ++k) lengths[i++] = length;
    HuffmanTable built(64, 8);
    built.build(lengths, 64);
    return built;
  }();
  return table;
}

}  // namespace

DecodeResult decodeDynamicHuffman(BitReader& in, OutputWindow& out) {
  AdaptiveTree tree;
  const HuffmanTable& upper = upperPositionCode();
  std::uint8_t* cursor = out.cursor();
  std::uint8_t* stop = out.stop();
  std::uint8_t* limit = out.copyLimit();
  for (;;) {
    if (cursor >= stop) {
      if (const auto end = nextWriteBlock(out, in, cursor, stop, limit)) return *end;
    }
    const unsigned symbol = tree.decode(in);
    if (symbol < 256) {
      *cursor++ = static_cast<std::uint8_t>(symbol);
      continue;
    }
    in.refill();
    const unsigned high = static_cast<unsigned>(upper.decode(in));
    const std::size_t distance = ((high << 6) | in.read(6)) + 1;
    const std::size_t length = symbol - 256 + 3;
    cursor = archiver::copyMatch(cursor, distance, std::min<std::size_t>(length, static_cast<std::size_t>(limit - cursor)));
  }
}

}  // namespace lzh
