// The settings file applied to the main window's lists at initialisation.

#include "core/window/MainWindowFixture.h"

namespace orvane::test {
namespace {

using namespace mainwnd;

class LoadSettingsTest : public MainWindowFixture {
 protected:
  void Write(const std::string& text) {
    std::ofstream(root.Path() / "config" / "Config.ini") << text;
  }
};

TEST_F(LoadSettingsTest, AFirstStartCreatesTheFileAndSelects9600) {
  Initialise(2);
  EXPECT_TRUE(ini.Exists());
  EXPECT_EQ(ini.ReadString("LANGUAGE"), "EN");  // the language this run chose
  EXPECT_EQ(host.Selected(kBaudList), 2);
  EXPECT_EQ(host.Text(kAddrBox), "0");
  // COM 1 is stored and not among COM3 and COM4: the last port examined stays selected.
  EXPECT_EQ(host.Text(kComList).substr(0, 4), "COM4");
}

TEST_F(LoadSettingsTest, AFileWithoutBaudSelects2400AndKeysApply) {
  Write("[Config]\r\nLANGUAGE=EN\r\nMODEL=VNX520\r\nPROTOCOL=0\r\nADDR=12\r\nPARITY=2\r\n");
  Initialise();
  EXPECT_EQ(host.Selected(kBaudList), 0);
  EXPECT_EQ(host.Selected(kParityList), 2);
  EXPECT_EQ(host.Selected(kModelList), 8);
  EXPECT_EQ(state.deviceModel.load(), 8);
  EXPECT_EQ(host.Text(kAddrBox), "12");
  EXPECT_EQ(host.ItemCount(kFrequencyList), 7);
}

TEST_F(LoadSettingsTest, TheStoredPortIsLookedForAmongThePortsFound) {
  // COM 7 stored, ports COM3 and COM4 found: the last one examined stays selected.
  Write("[Config]\nCOM=7\n");
  Initialise(2);
  EXPECT_EQ(host.Text(kComList).substr(0, 4), "COM4");
}

TEST_F(LoadSettingsTest, WithoutPortsTheFallbackListKeepsCom1) {
  Write("[Config]\nCOM=7\n");
  Initialise(0);
  EXPECT_EQ(host.ItemCount(kComList), 15);
  EXPECT_EQ(host.Text(kComList), "COM1");
}

TEST_F(LoadSettingsTest, AnUnknownModelNameKeepsEntryZeroButNamesTheFiles) {
  Write("[Config]\nMODEL=XYZ9\n");
  Initialise();
  EXPECT_EQ(host.Selected(kModelList), 0);
  EXPECT_EQ(state.modelName, "XYZ9");
}

}  // namespace
}  // namespace orvane::test
