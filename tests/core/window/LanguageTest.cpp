/*
 * Checks how the start-up language is chosen and applied, and what the language radio does to the
 * settings file. ChooseFor runs ChooseLanguage on the fixture's CIniFile and a fake environment,
 * then ApplyLanguage sets languageIndex and backgroundBitmap on a fresh AppState, which
 * ExpectLanguage checks together. Each test writes or removes Config.ini under its own TempRoot
 * before choosing, so a settings file, when present, decides and the locale matters only without
 * one. OnLanguageRadio runs against a headless host on a manual clock, so its prompts can be read
 * back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "support/TempRoot.h"
#include "core/window/AppState.h"
#include "core/runtime/HeadlessControlHost.h"
#include "core/settings/IniFile.h"
#include "core/settings/Language.h"
#include "core/window/LanguageRadio.h"
#include "core/settings/SettingsFile.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// A name absent from the map gives nullptr, so an unset variable differs from one set to an empty
// string. The returned pointers point into the map the lambda owns, so they stay valid as long as
// the lambda does.
EnvLookup FakeEnvironment(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const char* name) -> const char* {
    const auto it = variables.find(name);
    return it == variables.end() ? nullptr : it->second.c_str();
  };
}

const EnvLookup kChineseSystem = FakeEnvironment({{"LANG", "zh_CN.UTF-8"}});
const EnvLookup kEnglishSystem = FakeEnvironment({{"LANG", "en_US.UTF-8"}});

// The index and the bitmap are checked as a pair, so applying one without the other fails. `what`
// labels the failing case.
void ExpectLanguage(const AppState& state, Language language, const std::string& what) {
  if (language == Language::Chinese) {
    EXPECT_EQ(state.languageIndex, Language::Chinese) << what;
    EXPECT_EQ(state.backgroundBitmap, 167) << what;
  } else {
    EXPECT_EQ(state.languageIndex, Language::English) << what;
    EXPECT_EQ(state.backgroundBitmap, 168) << what;
  }
}

/// The start-up choice applied to the program's state, as the program makes it.
Language ChooseFor(const CIniFile& ini, AppState& state, const EnvLookup& env) {
  const Language language = ChooseLanguage(ini, env);
  ApplyLanguage(language, state);
  return language;
}

class LanguageTest : public ::testing::Test {
 protected:
  // Binary mode keeps "\n" exactly as given, and each call replaces the whole file.
  void WriteSettings(std::string_view text) { std::ofstream(file, std::ios::binary) << text; }

  test::TempRoot root;
  // Declared after root and before ini: members initialise in declaration order, and ini's path
  // needs this one.
  fs::path file = root.Config() / "Config.ini";
  CIniFile ini{file.string()};
};

TEST_F(LanguageTest, AnExistingFileDecidesByTheFirstTwoCapitalsOfLanguage) {
  struct Case {
    const char* settings;
    Language expected;
  };
  // An upper-case "CH" at the start of the value, with surrounding spaces trimmed, selects
  // Chinese, so "CHINA" and " CH " do while "ch", "Ch" and "XCH" do not. An empty value gives
  // English, but a missing key or an empty file counts as "CH".
  const Case cases[] = {
      {"[Config]\nLANGUAGE=CH\n", Language::Chinese},
      {"[Config]\nLANGUAGE=CHX\n", Language::Chinese},
      {"[Config]\nLANGUAGE=CHINA\n", Language::Chinese},
      {"[Config]\nLANGUAGE = CH \n", Language::Chinese},
      {"[Config]\nLANGUAGE=ch\n", Language::English},
      {"[Config]\nLANGUAGE=Ch\n", Language::English},
      {"[Config]\nLANGUAGE=EN\n", Language::English},
      {"[Config]\nLANGUAGE=\n", Language::English},
      {"[Config]\nLANGUAGE=C\n", Language::English},
      {"[Config]\nLANGUAGE=XCH\n", Language::English},
      {"[Config]\nCOM=1\n", Language::Chinese},  // missing key: "CH"
      {"", Language::Chinese},
  };
  for (const Case& c : cases) {
    WriteSettings(c.settings);
    // Each case must give the same answer under both systems, which shows the locale is ignored
    // once the file exists.
    for (const EnvLookup* system : {&kChineseSystem, &kEnglishSystem}) {
      AppState state;
      EXPECT_EQ(ChooseFor(ini, state, *system), c.expected) << c.settings;
      ExpectLanguage(state, c.expected, c.settings);
    }
  }
}

TEST_F(LanguageTest, WithoutAFileTheSystemLocaleDecides) {
  struct Case {
    std::map<std::string, std::string> environment;
    Language expected;
  };
  // The first of LC_ALL, LC_MESSAGES and LANG that is set and non-empty decides, so an empty
  // LC_ALL passes on to LC_MESSAGES. zh_CN and zh_SG give Chinese whatever the separator, script
  // or suffix. zh_TW, zh_HK, a bare zh and zh_CNX give English.
  const Case cases[] = {
      {{{"LANG", "zh_CN.UTF-8"}}, Language::Chinese},
      {{{"LANG", "zh_CN"}}, Language::Chinese},
      {{{"LANG", "zh_CN.GB18030@stroke"}}, Language::Chinese},
      {{{"LANG", "zh_SG.GBK"}}, Language::Chinese},
      {{{"LANG", "zh_Hans_CN.UTF-8"}}, Language::Chinese},
      {{{"LANG", "zh-CN"}}, Language::Chinese},
      {{{"LANG", "zh_TW.UTF-8"}}, Language::English},
      {{{"LANG", "zh_HK"}}, Language::English},
      {{{"LANG", "zh"}}, Language::English},
      {{{"LANG", "zh_CNX"}}, Language::English},
      {{{"LANG", "en_US.UTF-8"}}, Language::English},
      {{{"LANG", "C"}}, Language::English},
      {{{"LANG", "POSIX"}}, Language::English},
      {{}, Language::English},
      {{{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_CN"}, {"LANG", "zh_CN"}},
       Language::English},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "zh_CN.GBK"}, {"LANG", "en_GB"}}, Language::Chinese},
      {{{"LC_MESSAGES", "C"}, {"LANG", "zh_CN"}}, Language::English},
      {{{"LC_ALL", "zh_CN.UTF-8"}, {"LANG", "C"}}, Language::Chinese},
  };
  // The fixture's root is new, so no settings file exists and only the environment decides.
  ASSERT_FALSE(ini.Exists());
  for (const Case& c : cases) {
    std::string what;
    for (const auto& [name, value] : c.environment) what += name + "=" + value + " ";
    AppState state;
    EXPECT_EQ(ChooseFor(ini, state, FakeEnvironment(c.environment)), c.expected) << what;
    ExpectLanguage(state, c.expected, what);
  }
  EXPECT_FALSE(ini.Exists()) << "choosing the language never writes";
}

TEST_F(LanguageTest, AFirstStartKeepsTheSystemLanguageOnTheNextStart) {
  for (const EnvLookup* system : {&kChineseSystem, &kEnglishSystem}) {
    fs::remove(file);
    AppState first;
    const Language chosen = ChooseFor(ini, first, *system);
    ASSERT_TRUE(CreateSettingsFile(ini, first.modelName, "/data", chosen));

    // The next start, on a system whose language has changed meanwhile.
    AppState second;
    const EnvLookup& otherSystem = system == &kChineseSystem ? kEnglishSystem : kChineseSystem;
    // The stored choice wins over the locale that has since been swapped.
    EXPECT_EQ(ChooseFor(ini, second, otherSystem), chosen);
    EXPECT_EQ(second.languageIndex, first.languageIndex);
  }
}

TEST_F(LanguageTest, TheRadioWritesAndPromptsOnlyWhenTheFileExists) {
  struct Case {
    bool fileExists;
    Language chosen;
    std::string_view storedLanguage;  // empty: no file afterwards
    std::vector<std::pair<std::string, std::string>> prompts;
  };
  const Case cases[] = {
      {true, Language::English, "EN", {{"Restart to take effect!!", "Message"}}},
      {true, Language::Chinese, "CH", {{"重新启动生效!!", "提示"}}},
      {false, Language::English, "", {}},
      {false, Language::Chinese, "", {}},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.fileExists ? "file, " : "no file, ") +
                             std::string(LanguageSettingValue(c.chosen));
    fs::remove(file);
    // The comment line, the placeholder value and the COM key show that the rewrite changes only
    // the LANGUAGE value and keeps the rest in place.
    if (c.fileExists) WriteSettings("; mine\n[Config]\nLANGUAGE=XX\nCOM=4\n");
    // A new clock, loop and host for each case keep each case's prompts apart.
    CManualClock clock;
    CCoreEventLoop loop(clock);
    CHeadlessControlHost host(loop);
    AppState state;
    // Starting from the other language makes the radio's assignment visible.
    state.languageIndex = c.chosen == Language::Chinese ? Language::English : Language::Chinese;

    OnLanguageRadio(c.chosen, state, ini, host);

    EXPECT_EQ(state.languageIndex, c.chosen) << what;
    std::vector<std::pair<std::string, std::string>> prompts;
    for (const auto& prompt : host.Prompts()) {
      prompts.emplace_back(prompt.text, prompt.caption);
      EXPECT_EQ(prompt.icon, PromptIcon::None) << what;
    }
    EXPECT_EQ(prompts, c.prompts) << what;
    // Without a file the radio creates none and shows no prompt. With one, it stores EN or CH and
    // prompts in the chosen language with no icon.
    if (c.storedLanguage.empty()) {
      EXPECT_FALSE(fs::exists(file)) << what;
    } else {
      EXPECT_EQ(test::ReadFile(file), "; mine\n[Config]\nLANGUAGE=" + std::string(c.storedLanguage) +
                                 "\nCOM=4\n")
          << what;
    }
  }
}

TEST_F(LanguageTest, TheRadioDoesNotClaimSuccessWhenTheWriteFails) {
  // A file too large to be settings exists but is neither read nor replaced.
  std::string huge = "[Config]\nLANGUAGE=CH\n";
  // One byte over the store's limit, padded with ';'.
  huge.resize(CIniStore::kMaxFileBytes + 1, ';');
  WriteSettings(huge);
  CManualClock clock;
  CCoreEventLoop loop(clock);
  CHeadlessControlHost host(loop);
  AppState state;
  OnLanguageRadio(Language::English, state, ini, host);
  ASSERT_EQ(host.Prompts().size(), 1u);
  EXPECT_NE(host.Prompts()[0].text, "Restart to take effect!!");
  EXPECT_EQ(host.Prompts()[0].caption, "Message");
  EXPECT_EQ(host.Prompts()[0].icon, PromptIcon::Warning);
  // The oversized file is left as it was: its size is unchanged after the failed write.
  EXPECT_EQ(test::ReadFile(file).size(), huge.size());
}

}  // namespace
}  // namespace orvane
