#include "shell/fileBas.h"

#include <algorithm>

#include "common/text.h"

namespace fileBas {
namespace {

bool isAbsoluteFolder(std::string_view folder) {
  const bool driveRooted = folder.size() >= 3 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/') &&
                           ((folder[0] >= 'A' && folder[0] <= 'Z') || (folder[0] >= 'a' && folder[0] <= 'z'));
  return driveRooted || folder.starts_with("\\\\");
}

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string withoutTrailingBackslash(std::string_view folder) {
  std::string out(folder);
  while (out.size() > 3 && out.back() == '\\') out.pop_back();
  return out;
}

}  // namespace

std::string quoteIfNeeded(std::string_view text) {
  if (text.find_first_of(" ,") == std::string_view::npos) return std::string(text);
  return "\"" + std::string(text) + "\"";
}

std::string quotePath(std::string_view path) {
  const bool quoted = path.size() >= 2 && path.front() == '"' && path.back() == '"';
  if (quoted || path.find(' ') == std::string_view::npos) return std::string(path);
  return "\"" + std::string(path) + "\"";
}

std::string explorerCommandLine(std::string_view folder) {
  std::string target(folder);
  if (target.find_first_of(" ,") != std::string::npos) {
    // A backslash before the closing quote would escape it.
    if (target.size() > 3 && text::endsWith(target, "\\")) target.pop_back();
    target = "\"" + target + "\"";
  }
  return "explorer.exe " + target;
}

bool isShortcut(std::string_view path) {
  return path.size() >= 4 && lowerAscii(path.substr(path.size() - 4)) == ".lnk";
}

std::string addBackslash(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::string out(text);
  if (!text::endsWith(out, "\\")) out += '\\';
  return out;
}

std::string fileTitleOf(std::string_view path) {
  std::string rest = text::fromCodePoint(path, 3);
  const auto last = rest.rfind('\\');
  return last == std::string::npos ? rest : rest.substr(last + 1);
}

std::string folderOf(std::string_view path) {
  return std::string(path.substr(0, path.size() - fileTitleOf(path).size()));
}

std::string chosenFolderResult(std::string_view chosen) {
  if (chosen.empty()) return std::string(kNoFolder);
  std::string folder(chosen);
  if (!text::endsWith(folder, "\\")) folder += '\\';
  return folder;
}

std::vector<std::string> folderPrefixes(std::string_view path) {
  std::string full(path);
  if (!text::endsWith(full, "\\")) full += '\\';
  std::size_t start = 0;
  if (full.starts_with("\\\\")) {
    // \\server\share\ is where a network path begins; it cannot be created.
    const auto server = full.find('\\', 2);
    const auto share = server == std::string::npos ? server : full.find('\\', server + 1);
    if (share == std::string::npos) return {full};
    start = share + 1;
  }
  std::vector<std::string> prefixes;
  if (start > 0) prefixes.push_back(full.substr(0, start));
  for (auto end = full.find('\\', start); end != std::string::npos; end = full.find('\\', end + 1))
    prefixes.push_back(full.substr(0, end + 1));
  return prefixes;
}

bool makeFolder(std::string_view path, FolderOperations& folders) {
  for (const auto& prefix : folderPrefixes(path))
    if (!folders.exists(prefix) && !folders.create(prefix)) return false;
  return true;
}

std::vector<std::string> libraryFolders(std::string_view programFolder, std::string_view systemFolder,
                                        std::string_view windowsFolder, std::string_view pathVariable) {
  std::vector<std::string> candidates{std::string(programFolder), std::string(systemFolder),
                                      std::string(windowsFolder)};
  for (std::size_t start = 0; start <= pathVariable.size();) {
    auto end = pathVariable.find(';', start);
    if (end == std::string_view::npos) end = pathVariable.size();
    std::string entry(pathVariable.substr(start, end - start));
    std::erase(entry, '"');
    candidates.push_back(entry);
    start = end + 1;
  }
  std::vector<std::string> folders;
  std::vector<std::string> seen;
  for (const auto& candidate : candidates) {
    const std::string folder = withoutTrailingBackslash(candidate);
    const std::string key = lowerAscii(folder);
    if (!isAbsoluteFolder(folder) || std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
    seen.push_back(key);
    folders.push_back(folder);
  }
  return folders;
}

}  // namespace fileBas
