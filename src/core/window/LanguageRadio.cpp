/*
 * Handles a click on a language radio button. The choice goes into the shared state at once. Only
 * when the settings file exists is the language key written, followed by a restart prompt or a
 * failure warning worded in the newly chosen language.
 */
#include "core/window/LanguageRadio.h"

#include "core/runtime/ControlHost.h"
#include "core/runtime/UiThreadCheck.h"
#include "core/settings/IniFile.h"
#include "core/settings/Language.h"
#include "core/settings/SettingsKeys.h"
#include "core/window/AppState.h"

namespace orvane {
namespace {

struct RadioTexts {
  std::string_view restart, failed, caption;
};

constexpr RadioTexts kChineseTexts{"重新启动生效!!", "语言设置保存失败!!", "提示"};
constexpr RadioTexts kEnglishTexts{"Restart to take effect!!",
                                   "The language setting could not be saved!!", "Message"};

}  // namespace

void OnLanguageRadio(Language chosen, AppState& state, CIniFile& ini, CControlHost& host) {
  ExpectUiThread(host);
  state.languageIndex = chosen;
  if (!ini.Exists()) return;
  // The texts follow the chosen language, not the one shown now, because the interface switches
  // only at the next start.
  const RadioTexts& texts = chosen == Language::Chinese ? kChineseTexts : kEnglishTexts;
  if (ini.WriteString(settings::kLanguage.name, LanguageSettingValue(chosen)))
    host.Prompt(texts.restart, texts.caption, PromptIcon::None);
  else
    host.Prompt(texts.failed, texts.caption, PromptIcon::Warning);
}

}  // namespace orvane
