/*
 * Maps a language to and from its settings text and from POSIX locale names, and picks the
 * start-up language. It uses the LANGUAGE key when the settings file exists, otherwise the first
 * non-empty locale variable. The environment comes in as a function, so any lookup can stand in
 * for std::getenv.
 */
#include "core/settings/Language.h"

#include <cstdlib>
#include <string>

#include "core/settings/IniFile.h"
#include "core/settings/SettingsKeys.h"

namespace orvane {
namespace {

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

EnvLookup ProcessEnvironment() {
  return [](const char* name) -> const char* { return std::getenv(name); };
}

std::string_view LanguageSettingValue(Language language) {
  return language == Language::Chinese ? settings::kLanguageChinese : settings::kLanguageEnglish;
}

Language LanguageOfSetting(std::string_view value) {
  // The match is case sensitive: "CHN" gives Chinese, "ch" gives English.
  return value.starts_with(settings::kLanguageChinese) ? Language::Chinese : Language::English;
}

Language LanguageOfLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]; a script may stand in for the territory.
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::string name = AsciiLower(locale);
  for (char& c : name)
    if (c == '-') c = '_';
  if (!name.starts_with("zh_")) return Language::English;
  const std::string_view rest = std::string_view(name).substr(3);
  const std::string_view region = rest.substr(0, rest.find('_'));
  return (region == "cn" || region == "sg" || region == "hans") ? Language::Chinese
                                                                : Language::English;
}

Language SystemLanguage(const EnvLookup& env) {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // An empty EnvLookup reads every variable as unset, giving English.
    const char* value = env ? env(variable) : nullptr;
    if (value && *value) return LanguageOfLocale(value);
  }
  return Language::English;  // the "C" locale
}

Language ChooseLanguage(const CIniFile& ini, const EnvLookup& env) {
  // A buffer of four characters: the first three of the value are seen.
  constexpr std::size_t kLanguageBuffer = 4;
  // A file without the key reads the default "CH", so it gives Chinese.
  return ini.Exists() ? LanguageOfSetting(ini.ReadString(settings::kLanguage.name,
                                                      settings::kLanguage.missing, kLanguageBuffer))
                   : SystemLanguage(env);
}

}  // namespace orvane
