#include <gtest/gtest.h>

#include <climits>

#include "support/TempRoot.h"
#include "core/settings/IniText.h"

namespace orvane {
namespace {

using test::ToHex;

TEST(IniText, FindReadsLikeTheProfileCalls) {
  struct Case {
    const char* what;
    std::string text;
    std::string_view section, key;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"plain", "[Config]\nCOM=3\n", "Config", "COM", "3"},
      {"names ignore ASCII case", "[config]\ncom=3\n", "CONFIG", "Com", "3"},
      {"blanks around names and value", "[ Config ]\n  COM \t=  3 x \t\n", "Config", "COM", "3 x"},
      {"CR LF", "[Config]\r\nCOM=3\r\nBAUD=2\r\n", "Config", "COM", "3"},
      {"last line without a break", "[Config]\r\nCOM=3\r", "Config", "COM", "3"},
      {"empty value is found, empty", "[Config]\nPATH=\n", "Config", "PATH", ""},
      {"'=' inside the value", "[Config]\nPATH=a=b\n", "Config", "PATH", "a=b"},
      {"no inline comments", "[Config]\nBAUD=2 ; 9600\n", "Config", "BAUD", "2 ; 9600"},
      {"';' comment is no key", "[Config]\n;COM=3\n", "Config", ";COM", std::nullopt},
      {"'#' comment is no key", "[Config]\n#COM=3\nCOM=4\n", "Config", "COM", "4"},
      {"line without '='", "[Config]\nCOM\nCOM=5\n", "Config", "COM", "5"},
      {"key before any section", "COM=3\n[Config]\n", "Config", "COM", std::nullopt},
      {"key of another section", "[Other]\nCOM=3\n[Config]\nBAUD=1\n", "Config", "COM",
       std::nullopt},
      {"first key of a name wins", "[Config]\nCOM=3\nCOM=4\n", "Config", "COM", "3"},
      {"only the first section of a name", "[Config]\nA=1\n[Config]\nCOM=4\n", "Config", "COM",
       std::nullopt},
      {"header with a trailing comment", "[Config] ; main\nCOM=3\n", "Config", "COM", "3"},
      {"unclosed header does not open a section", "[Other]\n[Config\nCOM=3\n", "Config", "COM",
       std::nullopt},
      {"byte-order mark before the header", "\xEF\xBB\xBF[Config]\nCOM=3\n", "Config", "COM", "3"},
      {"GBK bytes pass through", "[Config]\nPATH=D:\\\xCA\xFD\xBE\xDD\n", "Config", "PATH",
       "D:\\\xCA\xFD\xBE\xDD"},
      {"NUL and binary bytes", std::string("[Config]\nA=\0\xFF\x01\nCOM=3", 20), "Config", "COM",
       "3"},
      {"empty text", "", "Config", "COM", std::nullopt},
  };
  for (const Case& c : cases) {
    const CIniText text(c.text);
    const std::optional<std::string_view> found = text.Find(c.section, c.key);
    EXPECT_EQ(found.has_value(), c.expected.has_value()) << c.what;
    if (found && c.expected) {
      EXPECT_EQ(std::string(*found), *c.expected) << c.what;
    }
  }
}

TEST(IniText, SetChangesOneLineOrAddsOneAndKeepsTheRest) {
  struct Case {
    const char* what;
    std::string before;
    std::string_view section, key, value;
    std::string after;
  };
  const Case cases[] = {
      {"replace", "; top\n[Config]\nCOM=1\nBAUD=2\n", "Config", "COM", "7",
       "; top\n[Config]\nCOM=7\nBAUD=2\n"},
      {"replace keeps CR LF", "[Config]\r\nCOM=1\r\nBAUD=2\r\n", "Config", "COM", "12",
       "[Config]\r\nCOM=12\r\nBAUD=2\r\n"},
      {"replace keeps the key's spelling and spacing", "[config]\n  com = 1  \n", "Config", "COM",
       "5", "[config]\n  com = 5\n"},
      {"replace an empty value", "[Config]\nPATH=\nCOM=1\n", "Config", "PATH", "/d",
       "[Config]\nPATH=/d\nCOM=1\n"},
      {"replace with an empty value", "[Config]\nMODEL=TRX110\n", "Config", "MODEL", "",
       "[Config]\nMODEL=\n"},
      {"replace the first of two", "[Config]\nCOM=1\nCOM=2\n", "Config", "COM", "9",
       "[Config]\nCOM=9\nCOM=2\n"},
      {"add after the section's last key", "[Config]\nCOM=1\n; serial\n\n[Other]\nX=1\n",
       "Config", "BAUD", "2", "[Config]\nCOM=1\nBAUD=2\n; serial\n\n[Other]\nX=1\n"},
      {"add to the first section of a name", "[Config]\nA=1\n[Config]\nB=1\n", "Config", "B", "2",
       "[Config]\nA=1\nB=2\n[Config]\nB=1\n"},
      {"add under a header that ends the text", "[Config]", "Config", "COM", "1",
       "[Config]\nCOM=1\n"},
      {"add after a last line without a break", "[Config]\r\nCOM=1", "Config", "BAUD", "2",
       "[Config]\r\nCOM=1\r\nBAUD=2\r\n"},
      {"new section in an empty text", "", "Config", "LANGUAGE", "CH", "[Config]\nLANGUAGE=CH\n"},
      {"new section after others, CR LF", "[Other]\r\nX=1\r\n", "Config", "COM", "1",
       "[Other]\r\nX=1\r\n\r\n[Config]\r\nCOM=1\r\n"},
      {"new section after text without a break", "X=1", "Config", "COM", "1",
       "X=1\n\n[Config]\nCOM=1\n"},
      {"no second blank line", "[Other]\nX=1\n\n", "Config", "COM", "1",
       "[Other]\nX=1\n\n[Config]\nCOM=1\n"},
      {"GBK value passes through", "[Config]\nPATH=x\n", "Config", "PATH", "\xCA\xFD\xBE\xDD",
       "[Config]\nPATH=\xCA\xFD\xBE\xDD\n"},
  };
  for (const Case& c : cases) {
    CIniText text(c.before);
    ASSERT_TRUE(text.Set(c.section, c.key, c.value)) << c.what;
    EXPECT_EQ(ToHex(text.Text()), ToHex(c.after)) << c.what;
    const std::optional<std::string_view> readBack = text.Find(c.section, c.key);
    ASSERT_TRUE(readBack.has_value()) << c.what;
    EXPECT_EQ(*readBack, c.value) << c.what;
  }
}

TEST(IniText, SetRefusesWhatCannotBeOneLineAndChangesNothing) {
  struct Case {
    std::string_view section, key, value;
  };
  const Case cases[] = {
      {"Config", "COM", "1\n[Evil]"},
      {"Config", "COM", "1\r"},
      {"Config", "COM", std::string_view("1\0", 2)},
      {"Config", "", "1"},
      {"Config", " COM", "1"},
      {"Config", "COM ", "1"},
      {"Config", "A=B", "1"},
      {"Config", ";COM", "1"},
      {"Config", "#COM", "1"},
      {"Config", "[COM", "1"},
      {"Config", "CO\nM", "1"},
      {"", "COM", "1"},
      {" Config", "COM", "1"},
      {"Con]fig", "COM", "1"},
      {"Con\r\nfig", "COM", "1"},
  };
  const std::string original = "[Config]\nCOM=1\n";
  for (const Case& c : cases) {
    CIniText text(original);
    EXPECT_FALSE(text.Set(c.section, c.key, c.value))
        << ToHex(c.section) << " / " << ToHex(c.key) << " / " << ToHex(c.value);
    EXPECT_EQ(text.Text(), original);
  }
}

TEST(IniText, ProfileIntTakesTheLeadingDecimalNumber) {
  struct Case {
    std::optional<std::string_view> value;
    int expected;
  };
  const Case cases[] = {
      {std::nullopt, 42},  {"", 42},      {"7", 7},           {"  7", 7},
      {"12abc", 12},       {"abc", 0},    {"-3", -3},         {"+4", 4},
      {"0x10", 0},         {"3.9", 3},    {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},           {"99999999999999999999", INT_MAX},
      {"-99999999999999999999", INT_MIN}, {"-", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProfileInt(c.value, 42), c.expected) << (c.value ? *c.value : "<missing>");
}

}  // namespace
}  // namespace orvane
