#include "extract_types.h"

#include "printable.h"

namespace archiver {

OverwriteAnswer ExtractCallbacks::askOverwrite(const OverwriteQuestion&) { return OverwriteAnswer::Overwrite; }

bool ExtractCallbacks::progress(const std::string&, std::uint64_t, std::uint64_t) { return true; }

PasswordAnswer ExtractCallbacks::askPassword(const std::string&, bool, std::string&) { return PasswordAnswer::Skip; }

unsigned ExtractCallbacks::threads() { return 0; }

const char* statusText(MemberStatus status) {
  switch (status) {
    case MemberStatus::Ok: return "正常 (ok)";
    case MemberStatus::Skipped: return "スキップ (skipped)";
    case MemberStatus::CrcMismatch: return "CRC が一致しません (CRC mismatch)";
    case MemberStatus::Truncated: return "書庫が途中で切れています (truncated)";
    case MemberStatus::Corrupt: return "書庫が壊れています (corrupt)";
    case MemberStatus::UnsupportedMethod: return "未対応の圧縮形式 (unsupported method)";
    case MemberStatus::Encrypted: return "暗号化されています (encrypted)";
    case MemberStatus::UnsafeName: return "危険なファイル名 (unsafe name)";
    case MemberStatus::WriteFailed: return "書き込みに失敗しました (write failed)";
  }
  return "?";
}

bool ExtractReport::ok() const {
  if (cancelled || !failure.empty()) return false;
  for (const auto& member : members)
    if (member.status != MemberStatus::Ok && member.status != MemberStatus::Skipped) return false;
  return true;
}

std::string ExtractReport::summary() const {
  std::string text;
  if (!failure.empty()) text += printable(failure) + "\n";
  for (const auto& member : members) {
    if (member.status == MemberStatus::Ok || member.status == MemberStatus::Skipped) continue;
    text += printable(member.name) + ": " + statusText(member.status);
    if (!member.reason.empty()) text += " - " + printable(member.reason);
    text += "\n";
  }
  if (cancelled) text += "中止しました (cancelled)\n";
  if (text.empty()) text = "正常に終了しました (" + std::to_string(members.size()) + " members)\n";
  return text;
}

}  // namespace archiver
