#pragma once
// A register-dialog platform that answers from its fields and records each call
// as a line of text; a fill records whether OK was enabled while it drew.
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "slots/register_dialog.h"

class FakeRegisterPlatform : public RegisterPlatform {
 public:
  void refresh() override {}
  void message(std::string_view text) override { calls.push_back("message:" + std::string(text)); }
  std::string openFileDialog(std::string_view filter) override {
    std::string shown(filter);
    for (char& c : shown)
      if (c == '\0') c = '|';
    calls.push_back("open:" + shown);
    userWhileChoosing();
    if (chosenFiles.empty()) return "err";
    std::string path = chosenFiles.front();
    chosenFiles.pop_front();
    return path;
  }
  std::string browseForFolder() override {
    calls.push_back("browse");
    userWhileChoosing();
    return chosenFolder;
  }
  bool isOpen() const override { return open; }
  bool exists(const std::string& path) override { return existing.count(path) > 0; }
  Association findExecutable(const std::string& file) override {
    calls.push_back("find:" + file);
    return association;
  }
  int iconCount(const std::string& file) override {
    const auto it = icons.find(file);
    return it == icons.end() ? 0 : it->second;
  }
  void drawIcons(const std::string& file, int count) override {
    calls.push_back("draw:" + file + ":" + std::to_string(count) +
                    (dialog && dialog->command1Enabled ? ":ok-on" : ":ok-off"));
  }
  void showIcon() override { calls.push_back("showIcon"); }
  void enablePanel() override { calls.push_back("enablePanel"); }
  void closeWindow() override {
    calls.push_back("close");
    open = false;
  }

  // What the user does in the dialog while a chooser is open, once.
  std::function<void()> whileChoosing;

  const RegisterDialog* dialog = nullptr;
  std::vector<std::string> calls;
  std::deque<std::string> chosenFiles;
  std::string chosenFolder = "null";
  std::set<std::string> existing;
  std::map<std::string, int> icons{{"shell32.dll", 184}};
  Association association;
  bool open = true;

 private:
  void userWhileChoosing() {
    if (!whileChoosing) return;
    auto act = std::move(whileChoosing);
    whileChoosing = nullptr;
    act();
  }
};
