#include "member_path.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace archiver {
namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// CON, con.txt, "NUL .log", COM1 ... : Windows opens a device for these.
bool isDeviceName(std::string_view component) {
  static const std::array<std::string_view, 8> kPlain = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$", "KEYBD$"};
  std::string base = upper(component.substr(0, component.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (std::find(kPlain.begin(), kPlain.end(), base) != kPlain.end()) return true;
  if (!base.starts_with("COM") && !base.starts_with("LPT")) return false;
  // Windows takes 0 and the superscripts ¹ ² ³ as port numbers too.
  static const std::array<std::string_view, 3> kSuperscripts = {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};
  const std::string_view number = std::string_view(base).substr(3);
  if (number.size() == 1) return number[0] >= '0' && number[0] <= '9';
  return std::find(kSuperscripts.begin(), kSuperscripts.end(), number) != kSuperscripts.end();
}

// The reason a whole name is refused before it is split, or empty.
std::string nameProblem(std::string_view name) {
  if (name.empty()) return "名前がありません (empty name)";
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return "制御文字を含みます (control character in name)";
  }
  if (name.size() >= 2 && isSeparator(name[0]) && isSeparator(name[1])) return "UNC パスです (UNC path)";
  if (isSeparator(name[0])) return "絶対パスです (absolute path)";
  if (name.size() >= 2 && isAsciiLetter(name[0]) && name[1] == ':') return "ドライブ名を含みます (drive letter)";
  if (name.find(':') != std::string_view::npos) return "':' を含みます (alternate data stream)";
  if (name.find_first_of("<>\"|?*") != std::string_view::npos) return "Windows で使えない文字を含みます (character not allowed on Windows)";
  return {};
}

// Checks one component and trims what Windows would drop; empty reason when fine.
std::string componentProblem(std::string& component) {
  if (component == "..") return "'..' を含みます (parent folder reference)";
  while (!component.empty() && (component.back() == '.' || component.back() == ' ')) component.pop_back();
  if (component.empty()) return "空の名前になります (name of dots or blanks)";
  if (isDeviceName(component)) return "予約されたデバイス名です (reserved device name)";
  return {};
}

}  // namespace

std::string MemberPath::text() const {
  std::string out;
  for (const auto& component : components) {
    if (!out.empty()) out += '/';
    out += component;
  }
  return out;
}

std::optional<MemberPath> safeMemberPath(std::string_view utf8Name, std::string& reason) {
  reason = nameProblem(utf8Name);
  if (!reason.empty()) return std::nullopt;
  MemberPath path;
  std::size_t start = 0;
  while (start <= utf8Name.size()) {
    std::size_t end = start;
    while (end < utf8Name.size() && !isSeparator(utf8Name[end])) ++end;
    std::string component(utf8Name.substr(start, end - start));
    start = end + 1;
    if (component.empty() || component == ".") continue;
    reason = componentProblem(component);
    if (!reason.empty()) return std::nullopt;
    path.components.push_back(std::move(component));
  }
  if (path.components.empty()) {
    reason = "名前がありません (empty name)";
    return std::nullopt;
  }
  return path;
}

}  // namespace archiver
