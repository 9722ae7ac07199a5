/*
 * Checks the pure naming and formatting helpers behind recordings: the default data folder derived
 * from the executable path, folder normalisation, file names built from folder, model and local
 * time, model-name sanitising, the header bytes and the row time and row text. Each test calls the
 * helpers directly with fixed inputs.
 */
#include <gtest/gtest.h>

#include "core/record/RecordNames.h"

namespace orvane {
namespace {

// Two cuts at the last "/" drop the executable and its folder before "/data" is appended. For
// example /opt/orvane/bin/orvane becomes /opt/orvane/bin, then /opt/orvane, then /opt/orvane/data.
TEST(RecordNames, DefaultDataFolderCutsTwiceAtTheLastSlash) {
  const struct {
    const char* executable;
    const char* folder;
  } cases[] = {
      {"/opt/orvane/bin/orvane", "/opt/orvane/data"},
      {"/home/u/build/root/bin/orvane", "/home/u/build/root/data"},
      {"/bin/orvane", "/data"},  // the cut parts are empty
      {"bin/orvane", "/data"},   // one separator
      {"orvane", "/data"},       // none
      {"", "/data"},
  };
  for (const auto& c : cases) EXPECT_EQ(DefaultDataFolder(c.executable), c.folder) << c.executable;
}

TEST(RecordNames, FoldersFromTheSettingsMapBackslashesToSlashes) {
  EXPECT_EQ(NormalizeFolder("D:\\Tools\\data"), "D:/Tools/data");
  // A trailing slash is dropped, but a root folder of "/" alone stays as it is.
  EXPECT_EQ(NormalizeFolder("/srv/rec/"), "/srv/rec");
  EXPECT_EQ(NormalizeFolder("/"), "/");
}

TEST(RecordNames, FileNameIsFolderModelAndLocalTime) {
  // The 999 ms do not appear in the name, which runs from year to second as fourteen zero-padded
  // digits.
  const LocalTime at{2021, 4, 16, 2, 24, 13, 999};
  EXPECT_EQ(MakeRecordFileName("/srv/data", "TRX110", at), "/srv/data/TRX110_20210416022413.csv");
  // MakeRecordFileName keeps the backslashes and only joins with "/", so normalising is up to the
  // caller.
  EXPECT_EQ(MakeRecordFileName("C:\\rec", "VNX660_665", {2021, 12, 1, 23, 5, 9, 0}),
            "C:\\rec/VNX660_665_20211201230509.csv");  // folders are normalised before
  // A root folder gives a single slash, not two.
  EXPECT_EQ(MakeRecordFileName("/", "TRX110", at), "/TRX110_20210416022413.csv");
}

TEST(RecordNames, ModelNamesCannotLeaveTheDataFolder) {
  const struct {
    const char* model;
    const char* safe;
  } cases[] = {
      {"TRX110", "TRX110"},
      {"VNX440_445Q", "VNX440_445Q"},
      {"../../etc/passwd", "______etc_passwd"},
      {"a/b", "a_b"},
      {"a\\b", "a_b"},
      {"..", "__"},
      {"...", "__."},
      {".hidden", "_hidden"},
      {"v1.2", "v1.2"},
      {"line\nbreak", "line_break"},
  };
  // For every model, the last "/" of the built name is the one after /srv/data and no ".."
  // survives. So no model name can move the file out of the folder.
  for (const auto& c : cases) {
    EXPECT_EQ(SafeModelName(c.model), c.safe) << c.model;
    const std::string name = MakeRecordFileName("/srv/data", c.model, {});
    EXPECT_EQ(name.rfind('/'), std::string("/srv/data").size()) << name;
    EXPECT_EQ(name.find(".."), std::string::npos) << name;
  }
}

TEST(RecordNames, HeaderIsGbkWithCrLf) {
  // Compared against explicit bytes, so the non-ASCII bytes of the unit are checked exactly. The
  // 33 bytes include the CR LF.
  EXPECT_EQ(kRecordHeader,
            std::string_view("Roll(\xA1\xE3),Pitch(\xA1\xE3),Yaw(\xA1\xE3),Time\r\n"));
  EXPECT_EQ(kRecordHeader.size(), 33u);
}

TEST(RecordNames, RowTimeHasNoLeadingZerosAndEndsInABlank) {
  const struct {
    LocalTime at;
    const char* text;
  } cases[] = {
      {{2021, 4, 16, 9, 5, 3, 42}, "9:5:3'42 "},
      {{2021, 4, 16, 0, 0, 0, 0}, "0:0:0'0 "},
      {{2021, 4, 16, 23, 59, 59, 999}, "23:59:59'999 "},
  };
  // Hour, minute and second are unpadded, the milliseconds follow a quote, and one blank ends the
  // text.
  for (const auto& c : cases) EXPECT_EQ(FormatRowTime(c.at).View(), c.text) << c.text;

  std::string row;
  DisplayTexts texts;
  texts.roll = "10.00";
  texts.pitch = "-180.05";
  texts.yaw = "359.99";
  AppendRowText(row, texts, FormatRowTime({2021, 4, 16, 9, 5, 3, 42}));
  // The row joins the three display texts with commas, adds the time text and ends in CR LF.
  EXPECT_EQ(row, "10.00,-180.05,359.99,9:5:3'42 \r\n");
}

}  // namespace
}  // namespace orvane
