#pragma once
// The passwords of one run: the last one that fitted is tried on every further
// encrypted member, and the user is asked only when it does not fit.
#include <memory>
#include <optional>
#include <string>

#include "common/extract_types.h"
#include "common/secret.h"
#include "member_cipher.h"

namespace zip {

struct Unlocked {
  std::unique_ptr<MemberCipher> cipher;  // set when a password fitted
  archiver::MemberStatus status = archiver::MemberStatus::Encrypted;
  std::string reason;
  bool cancelled = false;  // the user ended the run
};

class PasswordSession {
 public:
  explicit PasswordSession(archiver::ExtractCallbacks& callbacks) : callbacks_(callbacks) {}

  Unlocked unlock(Source& archive, const Entry& entry, const std::string& name);

 private:
  archiver::ExtractCallbacks& callbacks_;
  std::optional<archiver::Secret> current_;
};

}  // namespace zip
