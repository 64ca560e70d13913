#include "password_session.h"

#include "common/shift_jis.h"
#include "member_data.h"

namespace zip {
namespace {

using archiver::MemberStatus;

Bytes bytesOf(const std::string& text) { return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}; }

// Takes a trial decode's output up to a limit, then refuses the rest.
class DiscardingSink : public archiver::ByteSink {
 public:
  explicit DiscardingSink(std::uint64_t limit) : left_(limit) {}
  bool write(const std::uint8_t*, std::size_t size) override {
    if (size > left_) return false;
    left_ -= size;
    return true;
  }

 private:
  std::uint64_t left_;
};

constexpr std::uint64_t kWhole = ~std::uint64_t{0};
// A kept password is confirmed on this much of a ZipCrypto member: a smaller member
// is checked by its CRC, a larger deflated one fails early on a wrong key's garbage.
constexpr std::uint64_t kConfirmedOutput = 64 * 1024;

// True unless the member's data, decoded without output up to `limit` bytes, fails its checks first.
bool decodesCleanly(Source& archive, const Entry& entry, Bytes password, std::uint64_t limit) {
  OpenedCipher trial = openCipher(archive, entry, password);
  DiscardingSink discard(limit);
  if (!trial.cipher) return false;
  const MemberStatus status = decodeMember(archive, entry, discard, nullptr, nullptr, trial.cipher.get()).status;
  return status == MemberStatus::Ok || (limit != kWhole && status == MemberStatus::WriteFailed);
}

// ZipCrypto's header check lets a wrong key through one time in 256; AES checks two bytes.
bool headerCheckIsWeak(const Entry& entry) { return entry.method != kAes; }

// Older tools keep ZipCrypto passwords in the code page, 7-Zip and WinZip AES
// passwords in UTF-8: the code page's form first, then UTF-8 when it differs.
// When both forms pass the header check, the data decides which one is right;
// with `confirmUpTo`, a form that alone passes it must also decode that far.
OpenedCipher tryPassword(Source& archive, const Entry& entry, const std::string& utf8, std::uint64_t confirmUpTo = 0) {
  const auto converted = archiver::detail::utf8ToCodePage(utf8);
  archiver::Secret codePage(converted.value_or(std::string()));
  const bool twoForms = converted && codePage.text() != utf8;
  const std::string& firstForm = twoForms ? codePage.text() : utf8;
  OpenedCipher first = openCipher(archive, entry, bytesOf(firstForm));
  if (first.damage) return first;
  OpenedCipher second = twoForms ? openCipher(archive, entry, bytesOf(utf8)) : OpenedCipher{};
  if (first.cipher && second.cipher)
    return decodesCleanly(archive, entry, bytesOf(firstForm), kWhole) ? std::move(first) : std::move(second);
  OpenedCipher& fitting = first.cipher ? first : second;
  const std::string& form = first.cipher ? firstForm : utf8;
  if (fitting.cipher && confirmUpTo && headerCheckIsWeak(entry) && !decodesCleanly(archive, entry, bytesOf(form), confirmUpTo))
    return {};
  return std::move(fitting);
}

Unlocked damaged(std::string reason) { return {nullptr, MemberStatus::Corrupt, std::move(reason), false}; }

}  // namespace

Unlocked PasswordSession::unlock(Source& archive, const Entry& entry, const std::string& name) {
  bool wrong = false;
  if (current_) {
    OpenedCipher opened = tryPassword(archive, entry, current_->text(), kConfirmedOutput);
    if (opened.damage) return damaged(std::move(*opened.damage));
    if (opened.cipher) return {std::move(opened.cipher), MemberStatus::Ok, {}, false};
    wrong = true;
  }
  for (;;) {
    archiver::Secret given;
    switch (callbacks_.askPassword(name, wrong, given.text())) {
      case archiver::PasswordAnswer::Cancel:
        return {nullptr, MemberStatus::Skipped, "cancelled / 中止", true};
      case archiver::PasswordAnswer::Skip:
        return {nullptr, MemberStatus::Encrypted,
                wrong ? "wrong password / パスワードが違います" : "encrypted / パスワード付き"};
      case archiver::PasswordAnswer::Given:
        break;
    }
    OpenedCipher opened = tryPassword(archive, entry, given.text());
    if (opened.damage) return damaged(std::move(*opened.damage));
    if (opened.cipher) {
      current_ = std::move(given);
      return {std::move(opened.cipher), MemberStatus::Ok, {}, false};
    }
    wrong = true;
  }
}

}  // namespace zip
