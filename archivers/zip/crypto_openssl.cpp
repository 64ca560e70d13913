#include <openssl/evp.h>
#include <openssl/params.h>

#include <algorithm>
#include <vector>

#include "crypto.h"

namespace zip::crypto {
namespace {

const EVP_CIPHER* aesFor(std::size_t keySize) {
  switch (keySize) {
    case 16:
      return EVP_aes_128_ecb();
    case 24:
      return EVP_aes_192_ecb();
    case 32:
      return EVP_aes_256_ecb();
    default:
      return nullptr;
  }
}

class OpenSslAes : public AesBlocks {
 public:
  explicit OpenSslAes(EVP_CIPHER_CTX* context) : context_(context) {}
  ~OpenSslAes() override { EVP_CIPHER_CTX_free(context_); }
  OpenSslAes(const OpenSslAes&) = delete;
  OpenSslAes& operator=(const OpenSslAes&) = delete;

  bool encrypt(std::uint8_t* blocks, std::size_t count) override {
    constexpr std::size_t kMostBlocks = 1 << 20;  // keeps the byte count within an int
    for (std::size_t done = 0; done < count;) {
      const std::size_t now = std::min(count - done, kMostBlocks);
      int written = 0;
      std::uint8_t* at = blocks + done * 16;
      if (EVP_EncryptUpdate(context_, at, &written, at, static_cast<int>(now * 16)) != 1) return false;
      done += now;
    }
    return true;
  }

 private:
  EVP_CIPHER_CTX* context_;
};

class OpenSslHmac : public HmacSha1 {
 public:
  OpenSslHmac(EVP_MAC* mac, EVP_MAC_CTX* context) : mac_(mac), context_(context) {}
  ~OpenSslHmac() override {
    EVP_MAC_CTX_free(context_);
    EVP_MAC_free(mac_);
  }
  OpenSslHmac(const OpenSslHmac&) = delete;
  OpenSslHmac& operator=(const OpenSslHmac&) = delete;

  bool update(Bytes data) override { return EVP_MAC_update(context_, data.data(), data.size()) == 1; }
  bool finish(std::span<std::uint8_t, kSize> out) override {
    std::size_t written = 0;
    return EVP_MAC_final(context_, out.data(), &written, out.size()) == 1 && written == kSize;
  }

 private:
  EVP_MAC* mac_;
  EVP_MAC_CTX* context_;
};

bool derive(Bytes password, Bytes salt, unsigned iterations, std::span<std::uint8_t> out) {
  return PKCS5_PBKDF2_HMAC(reinterpret_cast<const char*>(password.data()), static_cast<int>(password.size()),
                           salt.data(), static_cast<int>(salt.size()), static_cast<int>(iterations), EVP_sha1(),
                           static_cast<int>(out.size()), out.data()) == 1;
}

}  // namespace

#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// The key derivation is slow on purpose, and fuzzing repeats it for nearly every
// input made from an AES seed: a fuzzing build keeps the last result. Never in a
// product, which must not keep keys around.
bool pbkdf2Sha1(Bytes password, Bytes salt, unsigned iterations, std::span<std::uint8_t> out) {
  using Text = std::vector<std::uint8_t>;
  static Text lastPassword, lastSalt, lastKeys;
  static unsigned lastIterations = 0;
  const Text givenPassword(password.begin(), password.end()), givenSalt(salt.begin(), salt.end());
  if (givenPassword != lastPassword || givenSalt != lastSalt || iterations != lastIterations ||
      out.size() != lastKeys.size()) {
    lastKeys.assign(out.size(), 0);
    if (!derive(password, salt, iterations, lastKeys)) {
      lastKeys.clear();
      return false;
    }
    lastPassword = givenPassword;
    lastSalt = givenSalt;
    lastIterations = iterations;
  }
  std::copy(lastKeys.begin(), lastKeys.end(), out.begin());
  return true;
}
#else
bool pbkdf2Sha1(Bytes password, Bytes salt, unsigned iterations, std::span<std::uint8_t> out) {
  return derive(password, salt, iterations, out);
}
#endif

std::unique_ptr<AesBlocks> makeAes(Bytes key) {
  const EVP_CIPHER* cipher = aesFor(key.size());
  if (!cipher) return nullptr;
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  if (!context) return nullptr;
  auto aes = std::make_unique<OpenSslAes>(context);
  if (EVP_EncryptInit_ex(context, cipher, nullptr, key.data(), nullptr) != 1) return nullptr;
  EVP_CIPHER_CTX_set_padding(context, 0);
  return aes;
}

std::unique_ptr<HmacSha1> makeHmacSha1(Bytes key) {
  EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  if (!mac) return nullptr;
  EVP_MAC_CTX* context = EVP_MAC_CTX_new(mac);
  if (!context) {
    EVP_MAC_free(mac);
    return nullptr;
  }
  auto hmac = std::make_unique<OpenSslHmac>(mac, context);
  char digest[] = "SHA1";
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string("digest", digest, 0), OSSL_PARAM_construct_end()};
  if (EVP_MAC_init(context, key.data(), key.size(), params) != 1) return nullptr;
  return hmac;
}

}  // namespace zip::crypto
