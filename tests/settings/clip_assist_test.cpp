#include "settings/clip_assist.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "settings/clip_caption.h"

namespace {

class FakeClipboard : public ClipAssistHost {
 public:
  bool clipboardHasText() override { return content.has_value(); }
  bool clipboardHasDdeLink() override { return ddeLink; }
  std::string clipboardText() override { return content.value_or(""); }
  void putOnClipboard(const std::string& text) override { content = text, calls.push_back("put:" + text); }
  void setPasteItem(const std::string& caption, bool enabled) override {
    calls.push_back(std::string(enabled ? "item:" : "disabled:") + caption);
  }
  void setClipCaption(int index, const std::string& caption) override {
    calls.push_back("caption" + std::to_string(index) + ":" + caption);
  }
  void message(std::string_view text) override { calls.push_back("message:" + std::string(text)); }

  std::optional<std::string> content;
  bool ddeLink = false;
  std::vector<std::string> calls;
};

std::string characters(std::size_t n, std::string_view one = "あ") {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += one;
  return out;
}

TEST(ClipAssist, PasteItemShowsUpTo33CharactersWholeAndCutsLongerOnes) {
  EXPECT_EQ(pasteItemCaption(characters(33)), "ｸﾘｯﾌﾟｱｼｽﾄに貼り付け - " + characters(33));
  EXPECT_EQ(pasteItemCaption(characters(34)), "ｸﾘｯﾌﾟｱｼｽﾄに貼り付け - " + characters(30) + "...");
  EXPECT_EQ(pasteItemCaption(characters(34, "a")), "ｸﾘｯﾌﾟｱｼｽﾄに貼り付け - " + characters(30, "a") + "...");

  FakeClipboard host;
  preparePasteItem(host);
  EXPECT_EQ(host.calls, std::vector<std::string>{"disabled:ｸﾘｯﾌﾟｱｼｽﾄに貼り付け"});
  host.calls.clear();
  host.content = "mail@example.jp";
  preparePasteItem(host);
  EXPECT_EQ(host.calls, std::vector<std::string>{"item:ｸﾘｯﾌﾟｱｼｽﾄに貼り付け - mail@example.jp"});
}

TEST(ClipAssist, PasteFillsTheFirstFreeEntryInMemoryOnly) {
  GlobalState state;
  state.cliplist = {"zero", "", "two", "", ""};
  FakeClipboard host;
  host.content = characters(40);
  pasteIntoClipAssist(state, host);
  EXPECT_EQ(state.cliplist[1], characters(40));
  EXPECT_EQ(host.calls, std::vector<std::string>{"caption1:" + clipCaption(1, characters(40), " ...")});
  EXPECT_EQ(clipCaption(1, characters(40), " ..."), "01 - " + characters(37) + " ...");

  state.cliplist = {"a", " ", "c", "d", "e"};  // blanks are text: no entry is free
  host.calls.clear();
  pasteIntoClipAssist(state, host);
  EXPECT_EQ(host.calls, std::vector<std::string>{
                            "message:クリップアシストに空きがありません。設定で、どれかを削除して登録してください。"});
  EXPECT_EQ(state.cliplist[1], " ");
}

TEST(ClipAssist, PasteIgnoresDdeLinksAndAnEmptyClipboard) {
  GlobalState state;
  FakeClipboard host;
  pasteIntoClipAssist(state, host);
  host.content = "A1:B2";
  host.ddeLink = true;  // a spreadsheet selection offers text too
  pasteIntoClipAssist(state, host);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(state.cliplist[0], "");
}

TEST(ClipAssist, CopyPutsTheEntryOnTheClipboardOrSaysItIsEmpty) {
  GlobalState state;
  state.cliplist[3] = "東京都千代田区";
  FakeClipboard host;
  host.content = "before";
  copyClipEntry(state, host, 3);
  EXPECT_EQ(host.content, "東京都千代田区");
  host.calls.clear();
  copyClipEntry(state, host, 2);
  EXPECT_EQ(host.calls, std::vector<std::string>{"message:設定画面で、クリップアシストの登録を行ってください。"});
  EXPECT_EQ(host.content, "東京都千代田区");  // kept
}

}  // namespace
