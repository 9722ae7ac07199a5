// The model and protocol lists and the frequency list they decide.

#include "core/window/MainWindowFixture.h"

namespace orvane::test {
namespace {

using namespace mainwnd;

// Starts with no ports. ChooseModel and ChooseProtocol first set the list's selection on the
// headless host and then report the change to the core, as a user's pick would, so the core takes
// the new index from the host.
class ModelSelectionTest : public MainWindowFixture {
 protected:
  void SetUp() override { Initialise(); }
  void ChooseModel(int index) {
    host.Select(kModelList, index);
    core.OnSelectionChange(kModelList);
  }
  void ChooseProtocol(int index) {
    host.Select(kProtocolList, index);
    core.OnSelectionChange(kProtocolList);
  }
};

TEST_F(ModelSelectionTest, TheTextProtocolStaysChosenAcrossModelsThatDoNotOfferIt) {
  ChooseModel(0);
  ChooseProtocol(1);
  EXPECT_EQ(state.protocolKind.load(), ProtocolKind::Text);
  EXPECT_EQ(host.Selected(kOutputModeList), 1);
  EXPECT_EQ(host.Items(kFrequencyList),
            (std::vector<std::string>{"0", "1", "2", "3", "6", "12", "20", "30", "60", "120",
                                      "180", "300"}));
  // Model 7 keeps the text protocol chosen before it and brings its own seven-entry frequency
  // list. The model name is held in the state and also written to the settings file under MODEL.
  ChooseModel(7);
  EXPECT_EQ(state.protocolKind.load(), ProtocolKind::Text);
  EXPECT_EQ(host.Items(kFrequencyList),
            (std::vector<std::string>{"0", "5", "15", "25", "35", "50", "100"}));
  EXPECT_EQ(state.modelName, "VNX510");
  EXPECT_EQ(ini.ReadString("MODEL"), "VNX510");
  EXPECT_GE(view.showPages, 2);
}

TEST_F(ModelSelectionTest, AModelWithoutTheTextProtocolSnapsTheListBackButStoresTheChoice) {
  ChooseModel(7);
  // On model 7 the pick of protocol 1 is undone in the list and the running kind stays Frame68,
  // while the settings file still records 1.
  ChooseProtocol(1);
  EXPECT_EQ(host.Selected(kProtocolList), 0);
  EXPECT_EQ(state.protocolKind.load(), ProtocolKind::Frame68);
  EXPECT_EQ(ini.ReadInt("PROTOCOL", -1), 1);
}

TEST_F(ModelSelectionTest, TheFrequencySelectionIsKeptOnlyWhereTheNewListHasIt) {
  ChooseModel(0);
  ChooseProtocol(1);
  host.Select(kFrequencyList, 9);
  // Index 9 ("120") has no place in protocol 0's six-entry list, so the selection clears to -1.
  // Index 4 exists in model 1's list and stays selected.
  ChooseProtocol(0);
  EXPECT_EQ(host.ItemCount(kFrequencyList), 6);
  EXPECT_EQ(host.Selected(kFrequencyList), -1);
  host.Select(kFrequencyList, 4);
  ChooseModel(1);
  EXPECT_EQ(host.Selected(kFrequencyList), 4);
}

}  // namespace
}  // namespace orvane::test
