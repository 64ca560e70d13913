#include "password_session.h"

#include "common/shift_jis.h"
#include "member_data.h"

namespace zip {
namespace {

using archiver::MemberStatus;

Bytes bytesOf(const std::string& text) { return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}; }

class DiscardingSink : public archiver::ByteSink {
 public:
  bool write(const std::uint8_t*, std::size_t) override { return true; }
};

bool decodesWhole(Source& archive, const Entry& entry, Bytes password) {
  OpenedCipher trial = openCipher(archive, entry, password);
  DiscardingSink discard;
  return trial.cipher && decodeMember(archive, entry, discard, nullptr, nullptr, trial.cipher.get()).status == MemberStatus::Ok;
}

// Older tools keep ZipCrypto passwords in the code page, 7-Zip and WinZip AES
// passwords in UTF-8: the code page's form first, then UTF-8 when it differs.
// ZipCrypto's header check lets a wrong key through one time in 256, so when both
// forms pass it, the data decides which one is right.
OpenedCipher tryPassword(Source& archive, const Entry& entry, const std::string& utf8) {
  const auto converted = archiver::detail::utf8ToCodePage(utf8);
  archiver::Secret codePage(converted.value_or(std::string()));
  if (!converted || codePage.text() == utf8) return openCipher(archive, entry, bytesOf(utf8));
  OpenedCipher first = openCipher(archive, entry, bytesOf(codePage.text()));
  if (first.damage) return first;
  OpenedCipher second = openCipher(archive, entry, bytesOf(utf8));
  if (!first.cipher || !second.cipher) return first.cipher ? std::move(first) : std::move(second);
  return decodesWhole(archive, entry, bytesOf(codePage.text())) ? std::move(first) : std::move(second);
}

Unlocked damaged(std::string reason) { return {nullptr, MemberStatus::Corrupt, std::move(reason), false}; }

}  // namespace

Unlocked PasswordSession::unlock(Source& archive, const Entry& entry, const std::string& name) {
  bool wrong = false;
  if (current_) {
    OpenedCipher opened = tryPassword(archive, entry, current_->text());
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
