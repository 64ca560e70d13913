#include "decoders.h"

#include <algorithm>
#include <array>

namespace lzh {
namespace {

constexpr std::array kMethods = {
    Method{"-lh0-", MethodKind::Stored},       Method{"-lz4-", MethodKind::Stored},
    Method{"-pm0-", MethodKind::Stored},       Method{"-lhd-", MethodKind::Directory},
    Method{"-lh1-", MethodKind::DynamicHuffman},
    Method{"-lh4-", MethodKind::StaticHuffman, 14, 4}, Method{"-lh5-", MethodKind::StaticHuffman, 14, 4},
    Method{"-lh6-", MethodKind::StaticHuffman, 16, 5}, Method{"-lh7-", MethodKind::StaticHuffman, 17, 5},
    Method{"-lhx-", MethodKind::StaticHuffman, 20, 5}, Method{"-lzs-", MethodKind::Lzs},
    Method{"-lz5-", MethodKind::Lz5},          Method{"-pm1-", MethodKind::Pm1},
    Method{"-pm2-", MethodKind::Pm2},
};
constexpr Method kLhark{"-lh7-", MethodKind::Lhark};

// Reads into one block the size of the window's checkpoint, which stays in the
// processor's cache while its CRC is summed and it is written out. The sink
// must be done with a block when write returns (no writer thread).
DecodeResult copyStored(archiver::ArchiveFile& file, std::uint64_t offset, std::uint64_t packedSize,
                        std::uint64_t originalSize, archiver::ByteSink& sink, WindowStorage& storage) {
  if (packedSize < originalSize) return DecodeResult::Corrupt;
  const std::size_t blockSize = static_cast<std::size_t>(std::min<std::uint64_t>(originalSize, storage.checkpoint()));
  std::uint8_t* block = storage.reserve(blockSize);
  while (originalSize > 0) {
    const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(originalSize, blockSize));
    const std::size_t got = file.readAt(offset, block, chunk);
    if (got > 0 && !sink.write(block, got)) return DecodeResult::SinkRefused;
    if (got < chunk) return DecodeResult::Truncated;
    offset += got;
    originalSize -= got;
  }
  return DecodeResult::Ok;
}

}  // namespace

const Method* findMethod(std::string_view id, bool lharkHeader) {
  if (lharkHeader && id == kLhark.id) return &kLhark;
  for (const auto& method : kMethods)
    if (method.id == id) return &method;
  return nullptr;
}

std::size_t historyOf(const Method& method) {
  switch (method.kind) {
    case MethodKind::StaticHuffman: return std::size_t{1} << (method.positionSymbols - 1);
    case MethodKind::Lzs: return 2048;
    case MethodKind::DynamicHuffman:
    case MethodKind::Lz5: return 4096;
    case MethodKind::Pm1: return 16384;  // copies reach at most 10,816 bytes back
    case MethodKind::Pm2: return 8192;
    case MethodKind::Lhark: return 65536;
    case MethodKind::Stored:
    case MethodKind::Directory: break;
  }
  return 0;
}

DecodeResult decodeMember(const Method& method, archiver::ArchiveFile& file, std::uint64_t offset,
                          std::uint64_t packedSize, std::uint64_t originalSize, archiver::ByteSink& sink,
                          Workspace& workspace) {
  if (method.kind == MethodKind::Directory) return DecodeResult::Ok;
  if (method.kind == MethodKind::Stored) return copyStored(file, offset, packedSize, originalSize, sink, workspace.window);
  BitReader in(file, offset, packedSize);
  OutputWindow out(workspace.window, historyOf(method), originalSize, sink);
  out.fillHistory(' ');
  DecodeResult result = DecodeResult::Ok;
  switch (method.kind) {
    case MethodKind::StaticHuffman: result = decodeStaticHuffman(method, in, out, workspace); break;
    case MethodKind::DynamicHuffman: result = decodeDynamicHuffman(in, out); break;
    case MethodKind::Lzs: result = decodeLzs(in, out); break;
    case MethodKind::Lz5: result = decodeLz5(in, out); break;
    case MethodKind::Pm1: return decodePm1(in, out);  // data that runs out reads as zero bits here
    case MethodKind::Pm2: result = decodePm2(in, out); break;
    case MethodKind::Lhark: result = decodeLhark(in, out); break;
    case MethodKind::Stored:
    case MethodKind::Directory: break;
  }
  if (result == DecodeResult::Ok && in.overrun()) return DecodeResult::Truncated;
  // These read their tables from the zero bits behind the data too, and find them corrupt.
  const bool rare = method.kind == MethodKind::Pm2 || method.kind == MethodKind::Lhark;
  if (rare && result == DecodeResult::Corrupt && in.overrun()) return DecodeResult::Truncated;
  return result;
}

}  // namespace lzh
