#pragma once
// The rule that keeps every member inside the destination folder.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace archiver {

struct MemberPath {
  std::vector<std::string> components;

  // The components joined with '/', for messages and questions.
  std::string text() const;
};

// Splits a decoded name at '/' and '\\' and checks every component. Returns
// nullopt with a short reason for names that could reach outside the
// destination or that Windows would treat specially.
std::optional<MemberPath> safeMemberPath(std::string_view utf8Name, std::string& reason);

}  // namespace archiver
