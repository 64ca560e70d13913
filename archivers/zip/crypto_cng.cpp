// The system's CNG (bcrypt.dll) behind the small crypto interface.
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <algorithm>

#include "crypto.h"

namespace zip::crypto {
namespace {

bool succeeded(NTSTATUS status) { return status >= 0; }

PUCHAR bytesOf(Bytes data) { return const_cast<PUCHAR>(data.data()); }

class Provider {
 public:
  Provider(LPCWSTR algorithm, ULONG flags) {
    if (!succeeded(BCryptOpenAlgorithmProvider(&handle_, algorithm, nullptr, flags))) handle_ = nullptr;
  }
  ~Provider() {
    if (handle_) BCryptCloseAlgorithmProvider(handle_, 0);
  }
  Provider(const Provider&) = delete;
  Provider& operator=(const Provider&) = delete;
  BCRYPT_ALG_HANDLE get() const { return handle_; }

 private:
  BCRYPT_ALG_HANDLE handle_ = nullptr;
};

class CngAes : public AesBlocks {
 public:
  CngAes() : provider_(BCRYPT_AES_ALGORITHM, 0) {}
  ~CngAes() override {
    if (key_) BCryptDestroyKey(key_);
  }
  CngAes(const CngAes&) = delete;
  CngAes& operator=(const CngAes&) = delete;

  bool open(Bytes key) {
    if (!provider_.get()) return false;
    auto* mode = reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_ECB));
    if (!succeeded(BCryptSetProperty(provider_.get(), BCRYPT_CHAINING_MODE, mode, sizeof BCRYPT_CHAIN_MODE_ECB, 0)))
      return false;
    return succeeded(BCryptGenerateSymmetricKey(provider_.get(), &key_, nullptr, 0, bytesOf(key),
                                                static_cast<ULONG>(key.size()), 0));
  }

  bool encrypt(std::uint8_t* blocks, std::size_t count) override {
    constexpr std::size_t kMostBlocks = 1 << 20;  // keeps the byte count within a ULONG
    for (std::size_t done = 0; done < count;) {
      const std::size_t now = std::min(count - done, kMostBlocks);
      const auto size = static_cast<ULONG>(now * 16);
      PUCHAR at = blocks + done * 16;
      ULONG written = 0;
      if (!succeeded(BCryptEncrypt(key_, at, size, nullptr, nullptr, 0, at, size, &written, 0)) || written != size)
        return false;
      done += now;
    }
    return true;
  }

 private:
  Provider provider_;
  BCRYPT_KEY_HANDLE key_ = nullptr;
};

class CngHmac : public HmacSha1 {
 public:
  CngHmac() : provider_(BCRYPT_SHA1_ALGORITHM, BCRYPT_ALG_HANDLE_HMAC_FLAG) {}
  ~CngHmac() override {
    if (hash_) BCryptDestroyHash(hash_);
  }
  CngHmac(const CngHmac&) = delete;
  CngHmac& operator=(const CngHmac&) = delete;

  bool open(Bytes key) {
    return provider_.get() && succeeded(BCryptCreateHash(provider_.get(), &hash_, nullptr, 0, bytesOf(key),
                                                         static_cast<ULONG>(key.size()), 0));
  }
  bool update(Bytes data) override {
    return succeeded(BCryptHashData(hash_, bytesOf(data), static_cast<ULONG>(data.size()), 0));
  }
  bool finish(std::span<std::uint8_t, kSize> out) override {
    return succeeded(BCryptFinishHash(hash_, out.data(), static_cast<ULONG>(out.size()), 0));
  }

 private:
  Provider provider_;
  BCRYPT_HASH_HANDLE hash_ = nullptr;
};

}  // namespace

bool pbkdf2Sha1(Bytes password, Bytes salt, unsigned iterations, std::span<std::uint8_t> out) {
  const Provider hmac(BCRYPT_SHA1_ALGORITHM, BCRYPT_ALG_HANDLE_HMAC_FLAG);
  return hmac.get() && succeeded(BCryptDeriveKeyPBKDF2(
                           hmac.get(), bytesOf(password), static_cast<ULONG>(password.size()), bytesOf(salt),
                           static_cast<ULONG>(salt.size()), iterations, out.data(), static_cast<ULONG>(out.size()), 0));
}

std::unique_ptr<AesBlocks> makeAes(Bytes key) {
  if (key.size() != 16 && key.size() != 24 && key.size() != 32) return nullptr;
  auto aes = std::make_unique<CngAes>();
  return aes->open(key) ? std::move(aes) : nullptr;
}

std::unique_ptr<HmacSha1> makeHmacSha1(Bytes key) {
  auto hmac = std::make_unique<CngHmac>();
  return hmac->open(key) ? std::move(hmac) : nullptr;
}

}  // namespace zip::crypto
