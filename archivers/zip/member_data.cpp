#include "member_data.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#include "inflate.h"

namespace zip {
namespace {

using archiver::MemberStatus;

// Counts and checksums what the decoder produces and refuses to pass the declared size.
class CheckedOutput {
 public:
  CheckedOutput(std::uint64_t limit, archiver::ByteSink& sink) : limit_(limit), sink_(sink) {}

  bool operator()(Bytes block) {
    if (block.size() > limit_ - total_) {
      overflow_ = true;
      return false;
    }
    total_ += block.size();
    crc_ = crc32Of(crc_, block);
    return sink_.write(block.data(), block.size());
  }

  std::uint64_t total() const { return total_; }
  std::uint32_t crc() const { return crc_; }
  bool overflow() const { return overflow_; }

 private:
  static std::uint32_t crc32Of(std::uint32_t crc, Bytes block) {
    while (!block.empty()) {
      const auto chunk = static_cast<uInt>(std::min<std::size_t>(block.size(), UINT_MAX));
      crc = static_cast<std::uint32_t>(crc32(crc, block.data(), chunk));
      block = block.subspan(chunk);
    }
    return crc;
  }

  std::uint64_t limit_;
  archiver::ByteSink& sink_;
  std::uint64_t total_ = 0;
  std::uint32_t crc_ = 0;
  bool overflow_ = false;
};

StreamResult copyStored(ChunkReader& data, bool cut, CheckedOutput& output) {
  std::size_t copied = 0;
  for (Bytes block = data.next(); !block.empty(); block = data.next()) {
    if (!output(block)) return {StreamStatus::Stopped, copied};
    copied += block.size();
  }
  return {cut ? StreamStatus::Truncated : StreamStatus::Ended, copied};
}

StreamResult decodeStream(const Entry& entry, ChunkReader& data, bool cut, CheckedOutput& output) {
  const BlockSink sink = [&output](Bytes block) { return output(block); };
  switch (entry.method) {
    case kStored: return copyStored(data, cut, output);
    case kDeflate: return inflateDeflate(data, sink);
    default: return inflateDeflate64(data, sink);
  }
}

MemberResult judge(const Entry& entry, const StreamResult& result, const CheckedOutput& output) {
  switch (result.status) {
    case StreamStatus::Truncated: return {MemberStatus::Truncated, "data cut short / データが途中で切れています"};
    case StreamStatus::Corrupt: return {MemberStatus::Corrupt, "damaged compressed data / 圧縮データが壊れています"};
    case StreamStatus::Stopped:
      if (output.overflow()) return {MemberStatus::Corrupt, "larger than declared / 宣言より大きいデータ"};
      return {MemberStatus::WriteFailed, "output refused / 書き込みが中断されました"};
    case StreamStatus::Ended: break;
  }
  if (output.total() != entry.size) return {MemberStatus::Corrupt, "smaller than declared / 宣言より小さいデータ"};
  if (output.crc() != entry.crc) return {MemberStatus::CrcMismatch, "CRC-32 mismatch / CRC-32 が一致しません"};
  return {};
}

}  // namespace

std::string methodName(std::uint16_t method) {
  switch (method) {
    case kStored: return "Stored";
    case kDeflate: return "Deflate";
    case kDeflate64: return "Deflate64";
    case 12: return "BZip2";
    case 14: return "LZMA";
    case 93: return "Zstd";
    case 95: return "XZ";
    case 98: return "PPMd";
    case 99: return "AES";
    default: return "Method " + std::to_string(method);
  }
}

std::optional<MemberResult> refusal(const Entry& entry) {
  if (entry.encrypted()) return MemberResult{MemberStatus::Encrypted, "encrypted / パスワード付き"};
  if (entry.method != kStored && entry.method != kDeflate && entry.method != kDeflate64)
    return MemberResult{MemberStatus::UnsupportedMethod, "unsupported method / 未対応の圧縮方式: " + methodName(entry.method)};
  return std::nullopt;
}

MemberResult decodeMember(Source& archive, const Entry& entry, archiver::ByteSink& sink) {
  if (auto refused = refusal(entry)) return *refused;
  if (!entry.dataOffset || *entry.dataOffset > archive.size())
    return {MemberStatus::Corrupt, "data cannot be located / データの位置が分かりません"};
  if (entry.method == kStored && entry.packedSize != entry.size)
    return {MemberStatus::Corrupt, "stored sizes differ / 無圧縮なのにサイズが異なります"};
  const std::uint64_t available = archive.size() - *entry.dataOffset;
  const bool cut = entry.packedSize > available;
  ChunkReader data(archive, *entry.dataOffset, std::min(entry.packedSize, available));
  CheckedOutput output(entry.size, sink);
  return judge(entry, decodeStream(entry, data, cut, output), output);
}

}  // namespace zip
