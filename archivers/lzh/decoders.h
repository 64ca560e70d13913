#pragma once
// The compression methods of LZH archives and their decoders.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "bit_reader.h"
#include "common/archive_file.h"
#include "common/extract_types.h"
#include "huffman_table.h"
#include "output_window.h"

namespace lzh {

enum class MethodKind { Stored, Directory, StaticHuffman, DynamicHuffman, Lzs, Lz5, Pm1, Pm2, Lhark };

struct Method {
  std::string_view id;  // "-lh5-"
  MethodKind kind;
  unsigned positionSymbols = 0;  // static Huffman: position code symbols
  unsigned positionBits = 0;     // static Huffman: bits of their count
};

// nullptr for a method we cannot decode. LHARK labels its own method -lh7-;
// lharkHeader says the header is one LHARK writes (level 1, system byte ' ').
const Method* findMethod(std::string_view id, bool lharkHeader = false);

enum class DecodeResult { Ok, Corrupt, Truncated, SinkRefused };

// Once a decoder's cursor reaches stop: the output goes to the sink and writing
// goes on at the window's new cursor, stop and copy limit (nothing returned), or
// the member ends with the result returned.
inline std::optional<DecodeResult> nextWriteBlock(OutputWindow& out, const BitReader& in, std::uint8_t*& cursor,
                                                  std::uint8_t*& stop, std::uint8_t*& limit) {
  if (!out.flush(cursor)) return DecodeResult::SinkRefused;
  if (out.finished()) return DecodeResult::Ok;
  if (in.exhausted()) return DecodeResult::Truncated;
  cursor = out.cursor();
  stop = out.stop();
  limit = out.copyLimit();
  return std::nullopt;
}

// The most position symbols a method has (-lhx-).
constexpr unsigned kMaxPositionSymbols = 20;
constexpr unsigned kExtraBitsMask = 31;
constexpr unsigned kBaseShift = 5;

// What the position code's symbols decode as: the distance with no extra bits
// shifted left by 5, plus the number of extra bits that follow. Symbols 0 and
// 1 are distances 1 and 2; from 2 on, symbol p is p - 1 extra bits after a
// one bit, distances 2^(p-1) + 1 to 2^p.
inline constexpr std::array<std::uint32_t, kMaxPositionSymbols> kPositionValues = [] {
  std::array<std::uint32_t, kMaxPositionSymbols> values{};
  for (unsigned p = 0; p < kMaxPositionSymbols; ++p) {
    const unsigned extra = p < 2 ? 0 : p - 1;
    const unsigned base = p < 2 ? p + 1 : (1u << extra) + 1;
    values[p] = (base << kBaseShift) | extra;
  }
  return values;
}();

// Tables and the window, kept from member to member.
struct Workspace {
  static constexpr unsigned kLiteralRootBits = 12;
  static constexpr unsigned kPositionRootBits = 8;

  WindowStorage window;
  HuffmanTable literals{510, kLiteralRootBits};
  HuffmanTable lengthCodes{19, 8};
  HuffmanTable positions{kMaxPositionSymbols, kPositionRootBits, kPositionValues.data()};
};

// Decodes packedSize bytes at offset of file into exactly originalSize bytes for sink.
DecodeResult decodeMember(const Method& method, archiver::ArchiveFile& file, std::uint64_t offset,
                          std::uint64_t packedSize, std::uint64_t originalSize, archiver::ByteSink& sink,
                          Workspace& workspace);

// The decoders behind decodeMember.
DecodeResult decodeStaticHuffman(const Method& method, BitReader& in, OutputWindow& out, Workspace& workspace);
DecodeResult decodeDynamicHuffman(BitReader& in, OutputWindow& out);
DecodeResult decodeLzs(BitReader& in, OutputWindow& out);
DecodeResult decodeLz5(BitReader& in, OutputWindow& out);
DecodeResult decodePm1(BitReader& in, OutputWindow& out);
DecodeResult decodePm2(BitReader& in, OutputWindow& out);
DecodeResult decodeLhark(BitReader& in, OutputWindow& out);

// The largest distance a match of the method can reach.
std::size_t historyOf(const Method& method);

}  // namespace lzh
