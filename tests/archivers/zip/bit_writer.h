#pragma once
// Writes deflate streams bit by bit, so that tests can shape any field.
#include <cstdint>
#include <vector>

namespace zip_testing {

// Writes deflate bit fields LSB-first; Huffman codes go in most significant bit first.
class BitWriter {
 public:
  void bits(std::uint32_t value, unsigned count) {
    for (unsigned i = 0; i < count; ++i) put((value >> i) & 1);
  }
  void code(std::uint32_t code, unsigned length) {
    for (unsigned i = length; i-- > 0;) put((code >> i) & 1);
  }
  // The fixed literal/length code of a symbol.
  void fixedSymbol(unsigned symbol) {
    if (symbol < 144) code(0x30 + symbol, 8);
    else if (symbol < 256) code(0x190 + symbol - 144, 9);
    else if (symbol < 280) code(symbol - 256, 7);
    else code(0xC0 + symbol - 280, 8);
  }
  void alignToByte() {
    while (used_ % 8 != 0) put(0);
  }
  std::vector<std::uint8_t> bytes() const { return out_; }

 private:
  void put(unsigned bit) {
    if (used_ % 8 == 0) out_.push_back(0);
    out_.back() |= static_cast<std::uint8_t>(bit << (used_ % 8));
    ++used_;
  }
  std::vector<std::uint8_t> out_;
  std::size_t used_ = 0;
};

}  // namespace zip_testing
