#pragma once
// The interface language, chosen once at start-up: from the settings file when there is
// one, otherwise from the system's locale.

#include <functional>
#include <string_view>

#include "core/settings/StringTable.h"

namespace orvane {

class CIniFile;

/// The interface language of a running program. The string table's texts keep the language
/// chosen at start; texts built into the code follow this one, which the language radio
/// changes at once.
struct LanguageState {
  Language languageIndex = Language::Chinese;

  /// Picks the text of the interface language for messages built into the code.
  const char* Choose(const char* chinese, const char* english) const {
    return languageIndex == Language::Chinese ? chinese : english;
  }
};

/// Looks up an environment variable; nullptr when it is not set.
using EnvLookup = std::function<const char*(const char*)>;
/// The process environment (std::getenv).
EnvLookup ProcessEnvironment();

/// "CH" or "EN", the settings file's form of a language.
std::string_view LanguageSettingValue(Language language);
/// Chinese when the value starts with the capitals "CH"; anything else is English.
Language LanguageOfSetting(std::string_view value);
/// Chinese for a Simplified Chinese locale name ("zh_CN.UTF-8", "zh_SG", "zh_Hans…").
Language LanguageOfLocale(std::string_view locale);
/// The locale that decides message language: the first non-empty of LC_ALL, LC_MESSAGES, LANG.
Language SystemLanguage(const EnvLookup& env);

/// The start-up choice: the LANGUAGE key (first three characters, default "CH") when the
/// settings file exists, the system's language when it does not.
Language ChooseLanguage(const CIniFile& ini, const EnvLookup& env = ProcessEnvironment());

}  // namespace orvane
