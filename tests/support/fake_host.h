#pragma once
// A panel host that records every call as a line of text and answers from its fields.
#include <algorithm>
#include <string>
#include <vector>

#include "panel/panel_host.h"

class FakeHost : public PanelHost {
 public:
  void doWindowOpen() override { calls.push_back("open"); if (state) *state = true; }
  void doWindowClose() override { calls.push_back("close"); }
  void doBtnUp() override { calls.push_back("btnUp"); }
  void setToolTip(const std::string& text) override { calls.push_back("tip:" + text); }
  void showIcon() override { calls.push_back("showIcon"); }
  void paintIndicator(bool on) override { calls.push_back(on ? "indicator:on" : "indicator:off"); }
  void popupSlotMenu() override { calls.push_back("slotMenu"); }
  void popupClipMenu() override { calls.push_back("clipMenu"); }
  void showSettings() override { calls.push_back("settings"); }
  void startDrag(int x, int y) override { calls.push_back("drag:" + std::to_string(x) + "," + std::to_string(y)); }
  void exitProgram() override { calls.push_back("exit"); }
  void message(std::string_view text) override { calls.push_back("message:" + std::string(text)); }
  bool askYesNo(std::string_view text) override {
    calls.push_back("ask:" + std::string(text));
    return answerYes;
  }
  std::string browseForFolder() override {
    calls.push_back("browse");
    return chosenFolder;
  }
  bool startCommandLine(const std::string& commandLine, WindowState windowState) override {
    calls.push_back(std::string(windowState == WindowState::Normal ? "start:" : "startMin:") + commandLine);
    return startSucceeds;
  }
  bool shellOpen(const std::string& file, const std::string& parameters, const std::string& folder) override {
    calls.push_back("shell:" + file + "|" + parameters + "|" + folder);
    return shellSucceeds;
  }
  bool fileExists(const std::string& path) override {
    return std::find(missingFiles.begin(), missingFiles.end(), path) == missingFiles.end();
  }
  std::string openArchiveDialog() override {
    calls.push_back("openArchive");
    return chosenArchive;
  }
  bool folderExists(const std::string& path) override {
    calls.push_back("exists:" + path);
    return std::find(existingFolders.begin(), existingFolders.end(), path) != existingFolders.end();
  }
  bool makeFolder(const std::string& path) override {
    calls.push_back("mkdir:" + path);
    return makeFolderSucceeds;
  }
  bool removeEmptyFolder(const std::string& path) override {
    calls.push_back("rmdir:" + path);
    return folderLeftEmpty;
  }
  bool extractLzh(const std::string& archive, const std::string& destination) override {
    calls.push_back("lzh:" + archive + "|" + destination);
    return extractSucceeds;
  }
  bool extractZip(const std::string& archive, const std::string& destination) override {
    calls.push_back("zip:" + archive + "|" + destination);
    return extractSucceeds;
  }
  void deleteToRecycleBin(const std::string& paths) override { calls.push_back("recycle:" + visibleNuls(paths)); }
  void deleteCompletely(const std::string& paths) override { calls.push_back("delete:" + visibleNuls(paths)); }
  std::string expandEnvironment(const std::string& text) override {
    return text == "%USERPROFILE%\\Documents" ? "C:\\Users\\太郎\\Documents" : text;
  }
  std::string programFolder() override { return "C:\\Tarvolin"; }

  // NUL separators shown as "|".
  static std::string visibleNuls(std::string text) {
    std::replace(text.begin(), text.end(), '\0', '|');
    return text;
  }

  std::vector<std::string> calls;
  bool* state = nullptr;  // set to the panel's isOpen so that opening takes effect
  bool answerYes = true;
  std::string chosenFolder = "null";
  bool startSucceeds = true;
  bool shellSucceeds = true;
  std::vector<std::string> missingFiles;
  std::string chosenArchive = "err";
  std::vector<std::string> existingFolders;
  bool makeFolderSucceeds = true;
  bool extractSucceeds = true;
  bool folderLeftEmpty = false;  // the library wrote something before it failed
};
