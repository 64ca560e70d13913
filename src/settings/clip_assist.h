#pragma once
// Clip assist's three commands: preparing the paste item before the menu pops
// up, pasting the clipboard's text into the first free entry, and copying an
// entry onto the clipboard. Entries live in the global state; a pasted one is
// written to the store only by the settings dialog's OK.
#include <string>
#include <string_view>

#include "startup/global_state.h"

class ClipAssistHost {
 public:
  virtual ~ClipAssistHost() = default;
  virtual bool clipboardHasText() = 0;
  // A spreadsheet selection and the like: a DDE link, perhaps with text beside it.
  virtual bool clipboardHasDdeLink() = 0;
  virtual std::string clipboardText() = 0;
  // Empties the clipboard and puts the text on it, as text only.
  virtual void putOnClipboard(const std::string& text) = 0;
  virtual void setPasteItem(const std::string& caption, bool enabled) = 0;
  virtual void setClipCaption(int index, const std::string& caption) = 0;
  virtual void message(std::string_view text) = 0;
};

inline constexpr std::string_view kPasteItem = "ｸﾘｯﾌﾟｱｼｽﾄに貼り付け";
inline constexpr std::string_view kNoFreeEntry =
    "クリップアシストに空きがありません。設定で、どれかを削除して登録してください。";
inline constexpr std::string_view kEmptyEntry = "設定画面で、クリップアシストの登録を行ってください。";

// The paste item's caption for a clipboard text: whole up to 50 characters, else cut to 47 and "...".
std::string pasteItemCaption(std::string_view clipboardText);

void preparePasteItem(ClipAssistHost& host);
void pasteIntoClipAssist(GlobalState& state, ClipAssistHost& host);
void copyClipEntry(const GlobalState& state, ClipAssistHost& host, int index);
