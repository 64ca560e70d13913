#pragma once
// Encrypted members: the traditional PKWARE stream cipher ("ZipCrypto") and
// WinZip's AES. A cipher is opened with a password that fits the member's
// header and then decrypts its data in order.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bytes.h"
#include "source.h"
#include "zip_directory.h"

namespace zip {

class MemberCipher {
 public:
  virtual ~MemberCipher() = default;
  // Bytes before the encrypted data (ZipCrypto's header, AES salt and verifier) and after it (AES code).
  virtual std::uint64_t headerSize() const = 0;
  virtual std::uint64_t trailerSize() const = 0;
  // Decrypts the next bytes of the data in place; false when the provider fails.
  virtual bool decrypt(std::uint8_t* data, std::size_t size) = 0;
  // After all data went through decrypt: whether the trailer vouches for it.
  virtual bool authentic(Bytes trailer) = 0;
  // AE-2 members store no CRC: the authentication code stands in for it.
  virtual bool checksCrc() const = 0;
};

struct OpenedCipher {
  std::unique_ptr<MemberCipher> cipher;  // set when the password fits
  std::optional<std::string> damage;     // set when the encryption header cannot be read
};

// Neither set in the result: the password does not fit.
OpenedCipher openCipher(Source& archive, const Entry& entry, Bytes password);

// Why a member can never be opened (an encryption scheme we do not read, a
// damaged AES field), or nullopt.
std::optional<std::string> cipherRefusal(const Entry& entry);

// The member's data decrypted, for a ChunkReader from the data's start; reads must follow on.
class DecryptingSource : public Source {
 public:
  // archive: the whole archive; start: where the encrypted data begins.
  DecryptingSource(Source& archive, MemberCipher& cipher, std::uint64_t start);
  std::uint64_t size() const override { return archive_.size(); }
  Bytes read(std::uint64_t offset, std::size_t length) override;
  // Decrypts what the decoder left unread up to end, so the code covers it all.
  bool drain(std::uint64_t end);
  bool failed() const { return failed_; }

 private:
  Source& archive_;
  MemberCipher& cipher_;
  std::uint64_t next_;
  std::vector<std::uint8_t> buffer_;
  bool failed_ = false;
};

}  // namespace zip
