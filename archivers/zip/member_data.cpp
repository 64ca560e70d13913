#include "member_data.h"

#include <algorithm>

#include "checksum.h"
#include "inflate.h"
#include "lzma.h"

namespace zip {
namespace {

using archiver::MemberStatus;

constexpr std::uint64_t kLargeMember = 4 * 1024 * 1024;
constexpr std::uint64_t kProgressStep = 1024 * 1024;
constexpr std::uint64_t kWrap = std::uint64_t{1} << 32;

// The most a self-ending stream can produce from what is left of the archive: a
// longest match costs at least two bits (Deflate: 258 bytes), or 18 with Deflate64's
// 16 extra length bits (65538 bytes).
std::uint64_t mostOutput(const Entry& entry, std::uint64_t input) {
  const std::uint64_t perByte = entry.dataMethod() == kDeflate ? 1032 : 29128;
  return input > UINT64_MAX / perByte ? UINT64_MAX : input * perByte;
}

// Where the output may end: at the declared size, or, for a deflated member whose
// size field has 32 bits, also 4 GiB, 8 GiB, … beyond it when the stream goes on
// and the data could hold that much (a writer without ZIP64 kept the low 32 bits).
struct OutputEnds {
  std::uint64_t declared = 0;
  std::uint64_t ceiling = 0;
};

OutputEnds outputEnds(const Entry& entry, std::uint64_t input, bool encrypted) {
  const bool inflated = entry.dataMethod() == kDeflate || entry.dataMethod() == kDeflate64;
  if (!inflated || !entry.narrowSize || encrypted) return {entry.size, entry.size};
  return {entry.size, std::max(entry.size, mostOutput(entry, input))};
}

// Counts and checksums what the decoder produces and refuses to pass the declared
// size. Large deflated members are checksummed and written on a second thread.
class CheckedOutput {
 public:
  CheckedOutput(OutputEnds ends, archiver::ByteSink& sink, BackgroundWriter* behind, const MemberProgress* progress)
      : limit_(ends.declared), ceiling_(ends.ceiling), sink_(sink), behind_(behind), progress_(progress) {
    if (behind_) behind_->start(sink_, crc32Of);
  }
  ~CheckedOutput() { settle(); }
  CheckedOutput(const CheckedOutput&) = delete;
  CheckedOutput& operator=(const CheckedOutput&) = delete;

  bool operator()(Bytes block) {
    while (block.size() > limit_ - total_ && ceiling_ >= kWrap && limit_ <= ceiling_ - kWrap) limit_ += kWrap;
    if (block.size() > limit_ - total_) {
      overflow_ = true;
      return false;
    }
    total_ += block.size();
    if (progress_ && total_ - reported_ >= kProgressStep) {
      reported_ = total_;
      if (!(*progress_)(total_)) return (cancelled_ = true, false);
    }
    if (behind_) return behind_->post(block);
    crc_ = crc32Of(crc_, block);
    return sink_.write(block.data(), block.size());
  }

  // Waits for the second thread, if any; nothing is in flight afterwards.
  void settle() {
    if (!behind_) return;
    bool written = true;
    crc_ = behind_->finish(written);
    refused_ = !written;
    behind_ = nullptr;
  }

  std::uint64_t total() const { return total_; }
  // The declared size, or the one 4 GiB steps beyond it that the output reached.
  std::uint64_t expected() const { return limit_; }
  std::uint32_t crc() const { return crc_; }
  bool overflow() const { return overflow_; }
  bool cancelled() const { return cancelled_; }
  // The second thread's sink refused a block the decoder had already passed on.
  bool refused() const { return refused_; }

 private:
  std::uint64_t limit_;
  std::uint64_t ceiling_;
  archiver::ByteSink& sink_;
  BackgroundWriter* behind_;
  const MemberProgress* progress_;
  bool refused_ = false;
  bool cancelled_ = false;
  std::uint64_t total_ = 0;
  std::uint64_t reported_ = 0;
  std::uint32_t crc_ = 0;
  bool overflow_ = false;
};

// The inflaters' output stays valid one block longer (see inflate.h).
BackgroundWriter* writerFor(const Entry& entry, BackgroundWriter* behind) {
  const bool inflated = entry.dataMethod() == kDeflate || entry.dataMethod() == kDeflate64;
  // Barely compressed data decodes at copying speed: handing it over would cost more than it saves.
  const bool compressed = entry.packedSize < entry.size - entry.size / 8;
  return inflated && compressed && entry.size >= kLargeMember ? behind : nullptr;
}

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
  switch (entry.dataMethod()) {
    case kStored: return copyStored(data, cut, output);
    case kDeflate: return inflateDeflate(data, sink);
    case kLzma: return decodeLzma(data, sink, entry.size, (entry.flags & kLzmaEndMarker) != 0);
    default: return inflateDeflate64(data, sink);
  }
}

MemberResult judge(const Entry& entry, const StreamResult& result, const CheckedOutput& output, bool checkCrc) {
  switch (result.status) {
    case StreamStatus::Truncated: return {MemberStatus::Truncated, "data cut short / データが途中で切れています"};
    case StreamStatus::Corrupt: return {MemberStatus::Corrupt, "damaged compressed data / 圧縮データが壊れています"};
    case StreamStatus::Stopped:
      if (output.overflow()) return {MemberStatus::Corrupt, "larger than declared / 宣言より大きいデータ"};
      if (output.cancelled()) return {MemberStatus::Skipped, "cancelled / 中止"};
      return outputRefused();
    case StreamStatus::Ended: break;
  }
  if (output.refused()) return outputRefused();
  if (output.total() != output.expected()) return {MemberStatus::Corrupt, "smaller than declared / 宣言より小さいデータ"};
  if (checkCrc && output.crc() != entry.crc) return {MemberStatus::CrcMismatch, "CRC-32 mismatch / CRC-32 が一致しません"};
  return {};
}

// The member's data: after the cipher's header and before its trailer, if any.
struct DataRange {
  std::uint64_t start = 0;
  std::uint64_t length = 0;
};

std::optional<MemberResult> locateData(const Source& archive, const Entry& entry, const MemberCipher* cipher,
                                       DataRange& range) {
  const std::uint64_t header = cipher ? cipher->headerSize() : 0;
  const std::uint64_t trailer = cipher ? cipher->trailerSize() : 0;
  if (!entry.dataOffset || *entry.dataOffset > archive.size() || archive.size() - *entry.dataOffset < header)
    return MemberResult{MemberStatus::Corrupt, "data cannot be located / データの位置が分かりません"};
  if (entry.packedSize < header + trailer)
    return MemberResult{MemberStatus::Corrupt, "encryption header cut short / 暗号ヘッダが足りません"};
  range = {*entry.dataOffset + header, entry.packedSize - header - trailer};
  if (entry.dataMethod() == kStored && range.length != entry.size)
    return MemberResult{MemberStatus::Corrupt, "stored sizes differ / 無圧縮なのにサイズが異なります"};
  return std::nullopt;
}

// The code after encrypted data covers all of it, also what the decoder left unread.
MemberResult authenticate(Source& archive, DecryptingSource& decrypted, MemberCipher& cipher, const DataRange& range) {
  const std::uint64_t end = range.start + range.length;
  if (!decrypted.drain(end) || !cipher.authentic(archive.read(end, static_cast<std::size_t>(cipher.trailerSize()))))
    return {MemberStatus::Corrupt, "authentication code mismatch / 認証コードが一致しません"};
  return {};
}

// A wrong password passes ZipCrypto's one-byte header check one time in 256 (AES's
// two-byte check one time in 65,536) and then fails on the data: say it may be that.
MemberResult mayBeTheWrongPassword(MemberResult verdict) {
  if (verdict.status != MemberStatus::CrcMismatch && verdict.status != MemberStatus::Corrupt) return verdict;
  const std::size_t halves = verdict.reason.find(" / ");
  if (halves == std::string::npos) return verdict;
  verdict.reason.insert(halves, " (wrong password?)");
  verdict.reason += "（パスワードが違うかもしれません）";
  return verdict;
}

}  // namespace

MemberResult outputRefused() { return {MemberStatus::WriteFailed, "output refused / 書き込みが中断されました"}; }

MemberResult diskFull() { return {MemberStatus::WriteFailed, "disk full / ディスクがいっぱいです"}; }

std::string methodName(std::uint16_t method) {
  switch (method) {
    case kStored: return "Stored";
    case kDeflate: return "Deflate";
    case kDeflate64: return "Deflate64";
    case 12: return "BZip2";
    case kLzma: return "LZMA";
    case 93: return "Zstd";
    case 95: return "XZ";
    case 98: return "PPMd";
    case 99: return "AES";
    default: return "Method " + std::to_string(method);
  }
}

std::optional<MemberResult> refusal(const Entry& entry) {
  if (auto why = cipherRefusal(entry)) return MemberResult{MemberStatus::Encrypted, *why};
  if (entry.method == kAes && !entry.encrypted())
    return MemberResult{MemberStatus::Corrupt, "AES member not marked encrypted / 暗号化の印がない AES 格納ファイル"};
  const std::uint16_t method = entry.dataMethod();
  if (method != kStored && method != kDeflate && method != kDeflate64 && method != kLzma)
    return MemberResult{MemberStatus::UnsupportedMethod, "unsupported method / 未対応の圧縮方式: " + methodName(method)};
  if (entry.overlapping) return MemberResult{MemberStatus::Corrupt, "overlaps another member / 他の格納ファイルと重なっています"};
  return std::nullopt;
}

MemberResult decodeMember(Source& archive, const Entry& entry, archiver::ByteSink& sink, BackgroundWriter* behind,
                          const MemberProgress* progress, MemberCipher* cipher) {
  if (auto refused = refusal(entry)) return *refused;
  if (entry.encrypted() && !cipher) return {MemberStatus::Encrypted, "encrypted / パスワード付き"};
  DataRange range;
  if (auto failed = locateData(archive, entry, cipher, range)) return *failed;
  const std::uint64_t available = archive.size() - range.start;
  const bool cut = range.length > available;
  std::optional<DecryptingSource> decrypted;
  Source& source = cipher ? decrypted.emplace(archive, *cipher, range.start) : archive;
  const std::uint64_t input = std::min(range.length, available);
  ChunkReader data(source, range.start, input);
  CheckedOutput output(outputEnds(entry, input, cipher != nullptr), sink, writerFor(entry, behind), progress);
  const StreamResult result = decodeStream(entry, data, cut, output);
  output.settle();
  const MemberResult verdict = judge(entry, result, output, !cipher || cipher->checksCrc());
  if (!cipher) return verdict;
  if (verdict.status != MemberStatus::Ok) return mayBeTheWrongPassword(verdict);
  return mayBeTheWrongPassword(authenticate(archive, *decrypted, *cipher, range));
}

}  // namespace zip
