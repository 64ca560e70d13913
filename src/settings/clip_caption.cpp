#include "settings/clip_caption.h"

#include "common/text.h"

std::string clipCaption(int index, std::string_view text, std::string_view ending) {
  std::string caption = "0" + std::to_string(index) + " - ";
  if (text::codePointCount(text) < 40) return caption.append(text);
  return caption.append(text::firstCodePoints(text, 37)).append(ending);
}
