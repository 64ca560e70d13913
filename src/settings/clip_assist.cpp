#include "settings/clip_assist.h"

#include "common/text.h"
#include "settings/clip_caption.h"

std::string pasteItemCaption(std::string_view clipboardText) {
  const std::string caption = std::string(kPasteItem) + " - " + std::string(clipboardText);
  if (text::codePointCount(caption) <= 50) return caption;
  return text::firstCodePoints(caption, 47) + "...";
}

void preparePasteItem(ClipAssistHost& host) {
  if (host.clipboardHasText()) host.setPasteItem(pasteItemCaption(host.clipboardText()), true);
  else host.setPasteItem(std::string(kPasteItem), false);
}

void pasteIntoClipAssist(GlobalState& state, ClipAssistHost& host) {
  if (host.clipboardHasDdeLink() || !host.clipboardHasText()) return;
  for (int i = 0; i < kClipCount; ++i) {
    std::string& entry = state.cliplist[static_cast<std::size_t>(i)];
    if (!entry.empty()) continue;
    entry = host.clipboardText();
    host.setClipCaption(i, clipCaption(i, entry, kClipEndingAtPaste));
    return;
  }
  host.message(kNoFreeEntry);
}

void copyClipEntry(const GlobalState& state, ClipAssistHost& host, int index) {
  const std::string& entry = state.cliplist[static_cast<std::size_t>(index)];
  if (entry.empty()) return host.message(kEmptyEntry);
  host.putOnClipboard(entry);
}
