// Whole archives through the directory parser, name decoding, the path rule and
// every member's decoder. Encrypted members are opened with the password the
// encrypted seeds were made with, so the ZipCrypto header check, the AES field and
// the decryption itself are reached too.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/member_path.h"
#include "zip/member_cipher.h"
#include "zip/member_data.h"
#include "zip/member_name.h"
#include "zip/zip_directory.h"

namespace {

constexpr std::size_t kOutputLimit = std::size_t{1} << 18;

// Takes output up to a limit, so that no input runs for long.
class BoundedSink : public archiver::ByteSink {
 public:
  bool write(const std::uint8_t*, std::size_t size) override {
    taken_ += size;
    return taken_ <= kOutputLimit;
  }

 private:
  std::size_t taken_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const zip::Bytes archive(data, size);
  zip::MemorySource source(archive);
  for (const zip::Entry& entry : zip::readDirectory(archive).entries) {
    const std::string name = zip::memberName(entry);
    std::string reason;
    archiver::safeMemberPath(name, reason);
    zip::isFolder(entry, name);
    BoundedSink sink;
    if (!entry.encrypted() || zip::refusal(entry)) {
      zip::decodeMember(source, entry, sink);
      continue;
    }
    static constexpr std::uint8_t kPassword[] = {'f', 'u', 'z', 'z'};
    const zip::OpenedCipher opened = zip::openCipher(source, entry, zip::Bytes(kPassword));
    if (opened.cipher) zip::decodeMember(source, entry, sink, nullptr, nullptr, opened.cipher.get());
  }
  return 0;
}
