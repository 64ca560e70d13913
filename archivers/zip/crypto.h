#pragma once
// The primitives WinZip AES needs, from well-kept code and never our own: the
// system's CNG on Windows, OpenSSL's libcrypto elsewhere.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "bytes.h"

namespace zip::crypto {

// PBKDF2 with HMAC-SHA1; false when the provider fails.
bool pbkdf2Sha1(Bytes password, Bytes salt, unsigned iterations, std::span<std::uint8_t> out);

// AES of whole 16-byte blocks, each on its own (the counter mode is built on top).
class AesBlocks {
 public:
  virtual ~AesBlocks() = default;
  // Encrypts count blocks in place.
  virtual bool encrypt(std::uint8_t* blocks, std::size_t count) = 0;
};

// nullptr unless the key is 16, 24 or 32 bytes and the provider takes it.
std::unique_ptr<AesBlocks> makeAes(Bytes key);

class HmacSha1 {
 public:
  static constexpr std::size_t kSize = 20;
  virtual ~HmacSha1() = default;
  virtual bool update(Bytes data) = 0;
  virtual bool finish(std::span<std::uint8_t, kSize> out) = 0;
};

std::unique_ptr<HmacSha1> makeHmacSha1(Bytes key);

}  // namespace zip::crypto
