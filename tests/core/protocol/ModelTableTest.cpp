/*
 * Checks the model table: the names in index order, which models fall in each group, the frequency
 * list for each group and protocol, and what an index outside the table reads as. ModelsWhere
 * turns a group test into the set of indices that pass it, so each group check is one set
 * comparison.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/protocol/ModelTable.h"

namespace orvane {
namespace {

std::set<int> ModelsWhere(bool (*predicate)(const ModelInfo&)) {
  std::set<int> out;
  // Scans every index from 0 to kModelCount − 1 and reads each entry through Models().
  for (int m = 0; m < kModelCount; ++m)
    if (predicate(Models()[static_cast<std::size_t>(m)])) out.insert(m);
  return out;
}

TEST(ModelTable, NamesInListOrder) {
  const std::vector<std::string_view> expected = {
      "TRX110", "TRX120", "TRW210", "TRW220", "TRX131_132", "VNX440_445", "VNX450_455",
      "VNX510", "VNX520", "VNX525", "VNX528", "VNX440_445Q", "VNX450Q_455", "VNX660_665"};
  std::vector<std::string_view> names;
  for (const ModelInfo& m : Models()) names.push_back(m.name);
  EXPECT_EQ(names, expected);
}

TEST(ModelTable, GroupsOfModels) {
  EXPECT_EQ(ModelsWhere([](const ModelInfo& m) { return m.rollFirst; }), (std::set<int>{1, 3}));
  EXPECT_EQ(ModelsWhere([](const ModelInfo& m) { return m.angleFrameLength == 14; }),
            (std::set<int>{5, 6, 13}));
  // The 11 models with 13-byte frames plus the three with 14-byte frames make up all 14 entries.
  EXPECT_EQ(ModelsWhere([](const ModelInfo& m) { return m.angleFrameLength == 13; }).size(), 11u);
  // Which bytes these are, the command table says (the builders' tests).
  EXPECT_EQ(ModelsWhere([](const ModelInfo& m) { return m.horizontalCal == HorizontalCal::StatusGroup; }),
            (std::set<int>{5, 6, 13}));
  EXPECT_EQ(ModelsWhere([](const ModelInfo& m) { return m.horizontalCal == HorizontalCal::Common; }).size(),
            11u);
  EXPECT_EQ(ModelsWhere([](const ModelInfo& m) { return m.page == PageKind::Sampling; }),
            (std::set<int>{8, 9, 10, 11, 12}));
  EXPECT_EQ(ModelsWhere([](const ModelInfo& m) { return m.page == PageKind::Vnx660; }),
            (std::set<int>{13}));
  EXPECT_EQ(ModelsWhere([](const ModelInfo& m) { return m.otherProtocols; }),
            (std::set<int>{0, 1, 5, 6}));
  EXPECT_EQ(ModelsWhere([](const ModelInfo& m) { return m.frequencyGroup == FrequencyGroup::A; }),
            (std::set<int>{0, 1, 5, 6, 10, 11, 12}));
}

TEST(ModelTable, FrequencyListsByGroupAndProtocol) {
  using V = std::vector<int>;
  const V aText{0, 1, 2, 3, 6, 12, 20, 30, 60, 120, 180, 300};
  // Lists are compared in order, so 20 coming before 5 is part of what is checked.
  const V a68{0, 20, 5, 10, 25, 50};
  const V b{0, 5, 15, 25, 35, 50, 100};
  struct Case {
    DeviceModel model;
    ProtocolKind protocol;
    const V& entries;
  } cases[] = {
      {0, ProtocolKind::Text, aText},  {0, ProtocolKind::Frame68, a68},
      {10, ProtocolKind::Text, aText}, {12, ProtocolKind::Frame68, a68},
      {7, ProtocolKind::Text, b},      {13, ProtocolKind::Frame68, b},
      {2, ProtocolKind::Frame68, b},
  };
  // Group A models get aText or a68 depending on the protocol. Models 7, 13 and 2 are outside
  // group A and get b under either protocol.
  for (const Case& c : cases) {
    const auto list = FrequencyList(c.model, c.protocol);
    EXPECT_EQ(V(list.begin(), list.end()), c.entries) << "model " << c.model;
  }
}

TEST(ModelTable, AnIndexOutsideTheTableReadsAsModelZero) {
  EXPECT_FALSE(IsValidModel(14));
  EXPECT_FALSE(IsValidModel(-1));
  // ModelInfoOf maps 14 and −3 to entry 0 even though IsValidModel rejects them, so only
  // IsValidModel tells a bad index apart.
  EXPECT_EQ(ModelInfoOf(14).name, "TRX110");
  EXPECT_EQ(ModelInfoOf(-3).name, "TRX110");
  EXPECT_EQ(ModelInfoOf(13).name, "VNX660_665");
}

}  // namespace
}  // namespace orvane
