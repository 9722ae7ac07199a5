#include "core/window/AppState.h"

namespace orvane {

namespace {
constexpr int kBackgroundChinese = 167;  // main window background bitmaps
constexpr int kBackgroundEnglish = 168;
}  // namespace

void ApplyLanguage(Language language, AppState& state) {
  state.languageIndex = language;
  state.backgroundBitmap = language == Language::Chinese ? kBackgroundChinese : kBackgroundEnglish;
}

}  // namespace orvane
