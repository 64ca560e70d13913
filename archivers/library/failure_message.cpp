#include "failure_message.h"

#include "common/printable.h"

namespace archiver {
namespace {

bool failed(const MemberOutcome& member) {
  return member.status != MemberStatus::Ok && member.status != MemberStatus::Skipped;
}

}  // namespace

std::string failureMessage(const ExtractReport& report, const std::string& archiveName, std::size_t maxMembers) {
  std::string text;
  if (!report.failure.empty()) text += printable(report.failure) + "\n";
  std::size_t named = 0;
  std::size_t unnamed = 0;
  for (const MemberOutcome& member : report.members) {
    if (!failed(member)) continue;
    if (named == maxMembers) {
      ++unnamed;
      continue;
    }
    text += printable(member.name) + ": " + statusText(member.status);
    if (!member.reason.empty()) text += "\n    " + printable(member.reason);
    text += "\n";
    ++named;
  }
  if (unnamed) text += "ほか " + std::to_string(unnamed) + " 件 (and " + std::to_string(unnamed) + " more)\n";
  if (text.empty()) return {};
  const std::string heading = named || unnamed ? "次のファイルを展開できませんでした。" : "展開できませんでした。";
  return printable(archiveName) + "\n" + heading + "\n\n" + text;
}

}  // namespace archiver
