/*
 * Keeps the language index and its matching background bitmap changed together.
 */
#include "core/window/AppState.h"

namespace orvane {

void ApplyLanguage(Language language, AppState& state) {
  state.languageIndex = language;
  state.backgroundBitmap = language == Language::Chinese ? IDB_BACKGROUND_CH : IDB_BACKGROUND_EN;
}

}  // namespace orvane
