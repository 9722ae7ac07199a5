/*
 * Drives byte streams through ProtocolHarness::RxText but checks the decoder's own output: the
 * DecodedText values collected in h.sentences, the log text, and whether the text decoder is still
 * inside a sentence. Of builds a DecodedText of one kind with default angles, and Reading fills
 * the angles in yaw, pitch, roll order, as a sentence carries them. A wrong checksum, a reply
 * without one and an overlong sentence each give one FailedCheck entry. A nan or inf field gives
 * NotANumber, and Reset forgets a half-read sentence.
 */
#include <gtest/gtest.h>

#include <clocale>

#include "core/protocol/ProtocolHarness.h"

namespace orvane {
namespace {

using test::ProtocolHarness;
using Kind = DecodedText::Kind;

constexpr std::string_view kData = "$X,12.5,A,-3.25,B,180.1,C*11\r\n";

DecodedText Of(Kind kind) {
  DecodedText d;
  d.kind = kind;
  return d;
}

// Takes its arguments in the sentence's field order, yaw first, so the kData values go in
// unchanged.
DecodedText Reading(float yaw, float pitch, float roll) {
  DecodedText d = Of(Kind::Reading);
  d.angles = {yaw, pitch, roll};
  return d;
}

TEST(RxText, DataSentenceIsAReadingInSinglePrecision) {
  ProtocolHarness h;
  for (char c : kData) h.RxText(std::string_view(&c, 1));
  // Exactly one decoded sentence comes out of 30 one-byte calls, and the log holds the whole
  // sentence once, with its prefix.
  EXPECT_EQ(h.sentences, std::vector<DecodedText>{Reading(12.5f, -3.25f, 180.1f)});
  EXPECT_EQ(h.log, "Rx: $X,12.5,A,-3.25,B,180.1,C*11\r\n");
}

TEST(RxText, OnlyThreeFieldsLeaveTheRollZero) {
  ProtocolHarness h;
  h.RxText("$X,1,2,3*44\r\n");
  EXPECT_EQ(h.sentences, std::vector<DecodedText>{Reading(1.0f, 3.0f, 0.0f)});
}

TEST(RxText, WrongSumIsAFailedCheck) {
  ProtocolHarness h;
  h.RxText("$X,12.5,A,-3.25,B,180.1,C*12\r\n");
  // Unlike the receive-path view, the decoder reports the bad sum as an entry. InSentence being
  // false shows that the sentence was closed.
  EXPECT_EQ(h.sentences, std::vector<DecodedText>{Of(Kind::FailedCheck)});
  EXPECT_FALSE(h.text.InSentence());
}

TEST(RxText, ReplySentenceAcknowledges) {
  struct Case {
    std::string_view chunk;
    Kind kind;
  } cases[] = {
      {"#BAD=11*7a\r\n", Kind::Reply},  // lower-case digits
      {"#BAD=11*7B\r\n", Kind::FailedCheck},
      {"#OK\r\n", Kind::FailedCheck},  // no checksum
  };
  for (const Case& c : cases) {
    ProtocolHarness h;
    h.RxText(c.chunk);
    EXPECT_EQ(h.sentences, std::vector<DecodedText>{Of(c.kind)}) << c.chunk;
  }
}

TEST(RxText, NotANumberIsABadSentence) {
  // Each sentence has one non-finite field, yaw in the first and pitch in the second. Only the
  // resulting kind is checked.
  for (std::string_view sentence : {"$ORATT,nan,Y,1.0,P,2.0,R*65\r\n", "$ORATT,1.0,Y,inf,P,2.0,R*65\r\n"}) {
    ProtocolHarness h;
    h.RxText(sentence);
    ASSERT_EQ(h.sentences.size(), 1u) << sentence;
    EXPECT_EQ(h.sentences[0].kind, Kind::NotANumber) << sentence;
  }
}

TEST(RxText, BytesOutsideSentencesAreLoggedOnly) {
  ProtocolHarness h;
  // Bytes before the "$" produce no DecodedText; only the log keeps them, the NUL included.
  h.RxText(std::string_view("ok\r\n\0$X,1,2,3*44\r\n", 19));
  EXPECT_EQ(h.log, std::string_view("ok\r\n\0Rx: $X,1,2,3*44\r\n", 23));
  EXPECT_EQ(h.sentences, std::vector<DecodedText>{Reading(1.0f, 3.0f, 0.0f)});
}

// The sentence buffer's count wraps at 256: an overlong sentence is dropped and the next read.
TEST(RxText, OverlongSentenceIsDroppedSafely) {
  ProtocolHarness h;
  h.RxText("$X," + std::string(600, '9') + "*FF\r\n");
  // The overlong sentence ends as one FailedCheck rather than vanishing, and the decoder is out of
  // the sentence afterwards.
  EXPECT_EQ(h.sentences, std::vector<DecodedText>{Of(Kind::FailedCheck)});
  EXPECT_FALSE(h.text.InSentence());
  h.RxText(kData);
  // Uses back() because the first entry is the FailedCheck from the overlong sentence.
  EXPECT_EQ(h.sentences.back(), Reading(12.5f, -3.25f, 180.1f));
}

// A sentence cut off (a transmission, the reply timeout) leaves nothing: the next is read whole.
TEST(RxText, ASentenceCutOffIsForgotten) {
  ProtocolHarness h;
  // Stops after the second field with no CR, so the decoder is left mid-sentence.
  h.RxText("$X,99,A,");
  ASSERT_TRUE(h.text.InSentence());
  // After Reset, kData decodes alone, with no trace of the 99 fed before.
  h.text.Reset();
  h.RxText(kData);
  EXPECT_EQ(h.sentences, std::vector<DecodedText>{Reading(12.5f, -3.25f, 180.1f)});
}

TEST(RxText, ACommaLocaleChangesNoNumber) {
  const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 not installed";
  ProtocolHarness h;
  h.RxText(kData);
  // Restored before the check, so the comma locale covers only the decoding.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(h.sentences, std::vector<DecodedText>{Reading(12.5f, -3.25f, 180.1f)});
}

}  // namespace
}  // namespace orvane
