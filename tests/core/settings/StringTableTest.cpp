#include <gtest/gtest.h>

#include "core/settings/StringTable.h"

namespace orvane {
namespace {

TEST(StringTable, TextsFollowTheLanguage) {
  EXPECT_EQ(CStringTable(Language::English).Load(IDS_SUCCESS), "Successful Operation!!");
  EXPECT_EQ(CStringTable(Language::Chinese).Load(IDS_SUCCESS), "操作成功!!");
  EXPECT_EQ(CStringTable(Language::English).Load(IDS_CALIBRATING), "Tip: Calibrating...   ");
  EXPECT_EQ(CStringTable(Language::Chinese).Load(IDS_CALIBRATING), "提示：校准中...    ");
}

TEST(StringTable, EveryTextExistsInBothLanguagesAndUnknownIdsAreAbsent) {
  const CStringTable english(Language::English), chinese(Language::Chinese);
  int present = 0;
  for (int id = 100; id <= 199; ++id) {
    EXPECT_EQ(english.Find(id).has_value(), chinese.Find(id).has_value()) << id;
    present += english.Find(id).has_value();
  }
  EXPECT_EQ(present, 42 + 34 + 2);  // the texts before it, the heading check's, the chart's Pause
  EXPECT_FALSE(english.Find(128).has_value());
}

}  // namespace
}  // namespace orvane
