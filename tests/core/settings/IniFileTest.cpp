#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/TempRoot.h"
#include "core/settings/IniFile.h"
#include "core/settings/SettingsFile.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
 protected:
  test::TempRoot root;
  fs::path file = root.Config() / "Config.ini";
  CIniFile ini{file.string()};
};

TEST_F(IniFileTest, CreationWritesTheEightKeysInOrderWithTheChosenLanguage) {
  struct Case {
    Language language;
    std::string_view languageValue;
  };
  for (const Case& c : {Case{Language::Chinese, "CH"}, Case{Language::English, "EN"}}) {
    fs::remove(file);
    ASSERT_TRUE(CreateSettingsFile(ini, "TRX110", "/opt/orvane/data", c.language));
    EXPECT_EQ(test::ReadFile(file), "[Config]\n"
                           "LANGUAGE=" + std::string(c.languageValue) + "\n"
                           "MODEL=TRX110\n"
                           "PROTOCOL=0\n"
                           "ADDR=0\n"
                           "PATH=/opt/orvane/data\n"
                           "COM=1\n"
                           "BAUD=2\n"
                           "PARITY=0\n");
  }
}

TEST_F(IniFileTest, CreationWithoutTheFolderFailsAndLeavesTheDefaults) {
  fs::remove_all(root.Config());
  EXPECT_FALSE(CreateSettingsFile(ini, "TRX110", "/data", Language::Chinese));
  EXPECT_FALSE(fs::exists(root.Config()));
  EXPECT_FALSE(ini.Exists());
  EXPECT_EQ(ini.Read(settings::kBaud), 0);
  EXPECT_EQ(ini.Read(settings::kCom), 1);
}

TEST_F(IniFileTest, MissingKeysGiveTheirDefaultsAndAFreshFileItsCreationValues) {
  using namespace settings;
  std::ofstream(file) << "[Config]\nUNKNOWN=1\n";
  EXPECT_EQ(ini.Read(kLanguage), "CH");
  EXPECT_EQ(ini.Read(kModel), "");
  EXPECT_EQ(ini.Read(kAddr), "");
  EXPECT_EQ(ini.Read(kPath), "");
  EXPECT_EQ(ini.ReadString("NOSUCHKEY"), "");
  struct IntCase {
    IntKey key;
    int missing, created;
  };
  const IntCase ints[] = {{kProtocol, 0, 0}, {kCom, 1, 1}, {kBaud, 0, 2}, {kParity, 0, 0}};
  for (const IntCase& c : ints) EXPECT_EQ(ini.Read(c.key), c.missing) << c.key.name;

  fs::remove(file);
  ASSERT_TRUE(CreateSettingsFile(ini, "VNX660_665", "/d", Language::Chinese));
  for (const IntCase& c : ints) EXPECT_EQ(ini.Read(c.key), c.created) << c.key.name;
  EXPECT_EQ(ini.Read(kAddr), "0");
  EXPECT_EQ(ini.Read(kModel), "VNX660_665");
}

TEST_F(IniFileTest, IntegersAreDecimalTextAndValuesAreBoundedByTheBuffer) {
  ASSERT_TRUE(ini.WriteInt("COM", -17));
  ASSERT_TRUE(ini.WriteInt("BAUD", 2147483647));
  EXPECT_EQ(ini.ReadString("COM"), "-17");
  EXPECT_EQ(ini.ReadInt("BAUD", 0), 2147483647);

  const std::string longest(CIniFile::kMaxValueLength - 1, 'p');
  ASSERT_TRUE(ini.WriteString("PATH", longest));
  EXPECT_EQ(ini.ReadString("PATH"), longest);
  EXPECT_FALSE(ini.WriteString("PATH", longest + "q"));  // would read back cut short
  EXPECT_EQ(ini.ReadString("PATH"), longest);
  EXPECT_EQ(ini.ReadString("PATH", "", 4), "ppp");
}

TEST(IniFile, TheDefaultPathIsRelativeToTheWorkingDirectory) {
  test::TempRoot root;
  const fs::path saved = fs::current_path();
  fs::current_path(root.Bin());
  CIniFile ini;
  EXPECT_EQ(ini.Path(), "../config/Config.ini");
  const bool written = ini.WriteInt("COM", 5);
  fs::current_path(saved);
  ASSERT_TRUE(written);
  EXPECT_EQ(test::ReadFile(root.Config() / "Config.ini"), "[Config]\nCOM=5\n");
}

}  // namespace
}  // namespace orvane
