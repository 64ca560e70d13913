#include "member_cipher.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/secret.h"
#include "crypto.h"

namespace zip {
namespace {

// The byte-wise CRC-32 step (no inversions) that drives the traditional cipher's keys.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

constexpr std::uint32_t crcStep(std::uint32_t crc, std::uint8_t byte) {
  return kCrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

constexpr std::size_t kZipCryptoHeader = 12;

class ZipCrypto : public MemberCipher {
 public:
  explicit ZipCrypto(Bytes password) {
    for (const std::uint8_t byte : password) mix(byte);
  }
  ~ZipCrypto() override { archiver::wipeBytes(keys_); }

  // Decrypts the 12-byte header; whether its last byte is the check byte.
  bool accepts(Bytes header, std::uint8_t check) {
    std::uint8_t last = 0;
    for (const std::uint8_t byte : header) last = decryptByte(byte);
    return last == check;
  }

  std::uint64_t headerSize() const override { return kZipCryptoHeader; }
  std::uint64_t trailerSize() const override { return 0; }
  bool decrypt(std::uint8_t* data, std::size_t size) override {
    for (std::size_t i = 0; i < size; ++i) data[i] = decryptByte(data[i]);
    return true;
  }
  bool authentic(Bytes) override { return true; }
  bool checksCrc() const override { return true; }

 private:
  void mix(std::uint8_t plain) {
    keys_[0] = crcStep(keys_[0], plain);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
    keys_[2] = crcStep(keys_[2], static_cast<std::uint8_t>(keys_[1] >> 24));
  }
  std::uint8_t decryptByte(std::uint8_t cipher) {
    const std::uint32_t t = (keys_[2] | 2) & 0xFFFF;
    const auto plain = static_cast<std::uint8_t>(cipher ^ static_cast<std::uint8_t>((t * (t ^ 1)) >> 8));
    mix(plain);
    return plain;
  }

  std::array<std::uint32_t, 3> keys_ = {305419896u, 591751049u, 878082192u};
};

constexpr unsigned kAesIterations = 1000;
constexpr std::size_t kVerifierSize = 2;
constexpr std::size_t kCodeSize = 10;
constexpr std::size_t kBlock = 16;
constexpr std::size_t kBatchBlocks = 4096;

std::size_t aesKeySize(std::uint8_t strength) { return strength >= 1 && strength <= 3 ? 8 + 8 * strength : 0; }

// WinZip's counter mode: the counter is a little-endian number from 1; the
// code is HMAC-SHA1 of the encrypted bytes, its first 10 bytes stored.
class WinZipAes : public MemberCipher {
 public:
  WinZipAes(std::unique_ptr<crypto::AesBlocks> aes, std::unique_ptr<crypto::HmacSha1> hmac, std::size_t saltSize,
            bool checksCrc)
      : aes_(std::move(aes)), hmac_(std::move(hmac)), saltSize_(saltSize), checksCrc_(checksCrc) {}
  ~WinZipAes() override { archiver::wipe(stream_); }

  std::uint64_t headerSize() const override { return saltSize_ + kVerifierSize; }
  std::uint64_t trailerSize() const override { return kCodeSize; }
  bool checksCrc() const override { return checksCrc_; }

  bool decrypt(std::uint8_t* data, std::size_t size) override {
    if (!hmac_->update(Bytes(data, size))) return false;
    for (std::size_t i = 0; i < size; ++i) {
      if (used_ == stream_.size() && !refill()) return false;
      data[i] ^= stream_[used_++];
    }
    return true;
  }

  bool authentic(Bytes trailer) override {
    std::array<std::uint8_t, crypto::HmacSha1::kSize> code{};
    return trailer.size() == kCodeSize && hmac_->finish(code) &&
           std::memcmp(code.data(), trailer.data(), kCodeSize) == 0;
  }

 private:
  bool refill() {
    for (std::size_t block = 0; block < kBatchBlocks; ++block) {
      for (std::size_t i = 0; i < kBlock && ++counter_[i] == 0; ++i) {
      }
      std::memcpy(stream_.data() + block * kBlock, counter_.data(), kBlock);
    }
    used_ = 0;
    return aes_->encrypt(stream_.data(), kBatchBlocks);
  }

  std::unique_ptr<crypto::AesBlocks> aes_;
  std::unique_ptr<crypto::HmacSha1> hmac_;
  std::size_t saltSize_;
  bool checksCrc_;
  std::array<std::uint8_t, kBlock> counter_{};
  std::vector<std::uint8_t> stream_ = std::vector<std::uint8_t>(kBatchBlocks * kBlock);
  std::size_t used_ = kBatchBlocks * kBlock;
};

// The header bytes at the data's start, or empty when the archive ends first.
std::vector<std::uint8_t> headerOf(Source& archive, const Entry& entry, std::size_t size) {
  const Bytes read = archive.read(*entry.dataOffset, size);
  if (read.size() != size) return {};
  return {read.begin(), read.end()};
}

OpenedCipher openZipCrypto(Source& archive, const Entry& entry, Bytes password) {
  if (entry.packedSize < kZipCryptoHeader) return {nullptr, "encryption header cut short / 暗号ヘッダが足りません"};
  const auto header = headerOf(archive, entry, kZipCryptoHeader);
  if (header.empty()) return {nullptr, "encryption header cut short / 暗号ヘッダが足りません"};
  // With sizes after the data, the writer did not know the CRC yet and checks with the time.
  const auto check = static_cast<std::uint8_t>((entry.flags & 8) ? entry.dosTime >> 8 : entry.crc >> 24);
  auto cipher = std::make_unique<ZipCrypto>(password);
  if (!cipher->accepts(header, check)) return {};
  return {std::move(cipher), std::nullopt};
}

OpenedCipher openAes(Source& archive, const Entry& entry, Bytes password) {
  const std::size_t keySize = aesKeySize(entry.aes->strength);
  const std::size_t saltSize = keySize / 2;
  if (entry.packedSize < saltSize + kVerifierSize + kCodeSize)
    return {nullptr, "AES header cut short / AES ヘッダが足りません"};
  const auto header = headerOf(archive, entry, saltSize + kVerifierSize);
  if (header.empty()) return {nullptr, "AES header cut short / AES ヘッダが足りません"};
  std::vector<std::uint8_t> keys(2 * keySize + kVerifierSize);
  if (!crypto::pbkdf2Sha1(password, Bytes(header).first(saltSize), kAesIterations, keys))
    return {nullptr, "key derivation failed / 鍵を作れません"};
  const bool fits = std::equal(keys.end() - kVerifierSize, keys.end(), header.end() - kVerifierSize);
  std::unique_ptr<MemberCipher> cipher;
  if (fits) {
    auto aes = crypto::makeAes(Bytes(keys).first(keySize));
    auto hmac = crypto::makeHmacSha1(Bytes(keys).subspan(keySize, keySize));
    if (aes && hmac)
      cipher = std::make_unique<WinZipAes>(std::move(aes), std::move(hmac), saltSize, entry.aes->version != 2);
  }
  archiver::wipe(keys);
  if (fits && !cipher) return {nullptr, "AES not available / AES が使えません"};
  return {std::move(cipher), std::nullopt};
}

}  // namespace

std::optional<std::string> cipherRefusal(const Entry& entry) {
  if (entry.flags & 0x40)
    return "strong encryption (certificates) is not supported / 強力な暗号化 (証明書方式) には未対応です";
  if (entry.flags & 0x2000)
    return "encrypted central directory is not supported / 暗号化された中央ディレクトリには未対応です";
  if (entry.method != kAes) return std::nullopt;
  if (!entry.aes) return "AES member without its extra field / AES の拡張フィールドがありません";
  if (aesKeySize(entry.aes->strength) == 0 || entry.aes->version < 1 || entry.aes->version > 2)
    return "unknown AES key strength or version / 未知の AES 鍵長または版です";
  return std::nullopt;
}

OpenedCipher openCipher(Source& archive, const Entry& entry, Bytes password) {
  if (!entry.dataOffset || *entry.dataOffset > archive.size())
    return {nullptr, "data cannot be located / データの位置が分かりません"};
  return entry.method == kAes ? openAes(archive, entry, password) : openZipCrypto(archive, entry, password);
}

DecryptingSource::DecryptingSource(Source& archive, MemberCipher& cipher, std::uint64_t start)
    : archive_(archive), cipher_(cipher), next_(start) {}

Bytes DecryptingSource::read(std::uint64_t offset, std::size_t length) {
  if (offset != next_ || failed_) return {};  // a stream cipher only goes forward
  const Bytes encrypted = archive_.read(offset, length);
  buffer_.assign(encrypted.begin(), encrypted.end());
  if (!cipher_.decrypt(buffer_.data(), buffer_.size())) {
    failed_ = true;
    return {};
  }
  next_ += buffer_.size();
  return buffer_;
}

bool DecryptingSource::drain(std::uint64_t end) {
  while (next_ < end && !failed_) {
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(end - next_, ChunkReader::kChunk));
    if (read(next_, length).empty()) return false;
  }
  return !failed_;
}

}  // namespace zip
