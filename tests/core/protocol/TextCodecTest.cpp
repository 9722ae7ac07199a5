#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "core/protocol/NumberText.h"
#include "core/protocol/TextCodec.h"

namespace orvane {
namespace {

std::span<const std::uint8_t> Span(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(TextCodec, ChecksumCheck) {
  struct Case {
    std::string_view sentence;
    bool ok;
  } cases[] = {
      {"$X,12.5,A,-3.25,B,180.1,C*11\r", true},
      {"#BAD=11*7a\r", true},  // lower-case digits
      {"#BAD=11*7A\r", true},
      {"#OK*04", true},  // the CR is not needed to read the digits
      {"$X,1,2,3*45\r", false},
      {"$X,1,2,3\r", false},   // no "*"
      {"$X\r*58", false},      // the "*" comes after the CR
      {"$AB*\r", false},       // no two characters after the "*"
      {"$AB*0", false},
      {"$G*0G\r", true},  // not a hex digit: counts with its code (0 × 16 + 0x47)
      {"$*00\r", true},   // nothing to sum
      {"$\r", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(TextChecksumOk(Span(c.sentence)), c.ok) << c.sentence;
}

TEST(TextCodec, DataSentenceFields) {
  struct Case {
    std::string_view sentence;
    TextAngles angles;  // yaw, pitch, roll
  } cases[] = {
      {"$X,12.5,A,-3.25,B,180.1,C*11\r", {12.5f, -3.25f, 180.1f}},
      {"$GPHPR,359.99,A,1.5,B,-2.25,C*10\r", {359.99f, 1.5f, -2.25f}},
      {"$X,1,2,3*44\r", {1.0f, 3.0f, 0.0f}},  // a missing field gives 0
      {"$X,,,,,*74\r", {0.0f, 0.0f, 0.0f}},
      {"$X*58\r", {0.0f, 0.0f, 0.0f}},
      // cut to 9 characters; a leading number; leading blanks skipped
      {"$X,1234567890123,A,1e3x,B,  7,C*01\r", {123456789.0f, 1000.0f, 7.0f}},
      {"$X,5*35,7,8\r", {5.0f, 0.0f, 0.0f}},  // nothing after the "*" is a field
      {"$X,1,2,3,4,5", {1.0f, 3.0f, 5.0f}},   // no "*" and no CR: the bytes given
  };
  for (const Case& c : cases) EXPECT_EQ(ParseDataSentence(Span(c.sentence)), c.angles) << c.sentence;
}

TEST(NumberText, LeadingNumberLikeStrtodInTheCLocale) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string_view text;
    double value;
  } cases[] = {
      {"", 0.0},        {"  12.5xyz", 12.5}, {"+3", 3.0},   {"-0.5", -0.5}, {"abc", 0.0},
      {"--1", 0.0},     {"-+1", 0.0},        {"1e3", 1e3},  {"1e", 1.0},    {"1e999", inf},
      {"-1e999", -inf}, {"1e-999", 0.0},     {"0x1A", 26.0}, {"0x", 0.0},   {"0xg", 0.0},
      {".5", 0.5},      {"5.", 5.0},         {"inf", inf},  {"-", 0.0},     {"1,5", 1.0},
      {"\t\n7", 7.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseLeadingNumber(c.text), c.value) << c.text;
    EXPECT_EQ(ParseLeadingNumber(c.text), std::strtod(std::string(c.text).c_str(), nullptr))
        << c.text;
  }
  EXPECT_TRUE(std::isnan(ParseLeadingNumber("nan")));
}

TEST(NumberText, FixedFormatMatchesPrintfInTheCLocale) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> angle(-1000.0, 1000.0);
  std::vector<double> values = {0.0,     -0.0,  -0.001, 0.005, 2.675, 359.99, -12.345,
                               1e20,    999.995, 0.125,  -0.125, 1e9,   -1e9 + 0.01,
                               1.005,   -2.5e-3, std::numeric_limits<double>::quiet_NaN()};
  std::uniform_int_distribution<int> hundredths(-166665, 166665);
  for (int i = 0; i < 2000; ++i) {
    values.push_back(angle(random));
    values.push_back(hundredths(random) / 100.0);  // what the 68 decoder gives
    values.push_back(static_cast<float>(angle(random)));  // what the text parser gives
  }
  for (double v : values) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.2f", v);
    ASSERT_EQ(FormatAngle(v), expected) << v;
  }
}

// The GUI switches the C library to the user's locale; a decimal comma must change nothing.
TEST(NumberText, ACommaLocaleChangesNoNumber) {
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 not installed";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.2f", 12.5);
  EXPECT_STREQ(probe, "12,50");  // the locale really is in effect

  EXPECT_EQ(FormatAngle(12.5), "12.50");
  EXPECT_EQ(ParseLeadingNumber("12.5"), 12.5);
  EXPECT_EQ(ParseLeadingNumber("12,5"), 12.0);
  EXPECT_EQ(ParseDataSentence(Span("$X,12.5,A,-3.25,B,180.1,C*11\r")),
            (TextAngles{12.5f, -3.25f, 180.1f}));
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
}  // namespace orvane
