#pragma once
// The compression methods of LZH archives and their decoders.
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

// Tables and the window, kept from member to member.
struct Workspace {
  WindowStorage window;
  HuffmanTable literals{510, 12};
  HuffmanTable lengthCodes{19, 8};
  HuffmanTable positions{24, 8};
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
