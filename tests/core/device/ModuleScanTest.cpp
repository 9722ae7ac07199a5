// The scan's plan and what it makes of the bytes heard on a line.

#include "core/device/ModuleScan.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TempRoot.h"

namespace orvane {
namespace {

using Kind = HeardMessage::Kind;

std::vector<HeardMessage> Decode(const std::vector<std::string>& chunks) {
  CScanDecoder decoder;
  std::vector<HeardMessage> heard;
  for (const std::string& chunk : chunks) {
    decoder.Feed({reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size()});
    for (const HeardMessage& m : decoder.Take()) heard.push_back(m);
  }
  return heard;
}

TEST(ModuleScan, DecoderFindsCheckedMessagesInGarbage) {
  using test::HexBytes;
  const std::string reply = HexBytes("68 06 75 87 10 57 69");  // address 117
  const std::string angles = HexBytes("68 0D 03 84 00 10 00 01 80 05 03 59 99 1F");
  const std::string sentence = "$ORATT,12.50,Y,-3.25,P,180.10,R*0e\r\n";  // lower-case digits pass
  const struct {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<HeardMessage> heard;
  } cases[] = {
      {"a reply, credited to its own address", {reply}, {{Kind::Reply, 117}}},
      {"an angle frame", {angles}, {{Kind::Stream, 3}}},
      {"a sentence in pieces", {sentence.substr(0, 9), sentence.substr(9)}, {{Kind::Sentence, -1}}},
      {"an acknowledgement", {HexBytes("68 04 00 8B 8F")}, {{Kind::Frame, 0}}},
      {"garbage before and after",
       {"\x01\xff$x#" + reply + "\x68\x99" + angles},
       {{Kind::Reply, 117}, {Kind::Stream, 3}}},
      // A false start that claims more bytes than come must not hold the reply back.
      {"behind a false start", {HexBytes("68 0D 12") + reply}, {{Kind::Reply, 117}}},
      {"a start byte inside a spoilt frame", {HexBytes("68 06 68") + reply}, {{Kind::Reply, 117}}},
      // A valid frame inside a valid longer one: the one that ends first, however the bytes
      // are cut (here the outer one completes only after the inner).
      {"a frame inside a frame, whole",
       {HexBytes("68 0D 00 84 00 68 06 00 87 10 57 F4 68 49")},
       {{Kind::Reply, 0}}},
      {"a frame inside a frame, in chunks",
       {HexBytes("68 0D 00 84 00 68"), HexBytes("06 00 87 10 57 F4"), HexBytes("68 49")},
       {{Kind::Reply, 0}}},
      {"wrong checksums", {HexBytes("68 06 75 87 10 57 6A"), "$ORATT,1*00\r\n"}, {}},
      {"a frame class no module sends", {HexBytes("68 07 00 87 10 57 00 F5")}, {}},
      {"a sentence without its checksum", {"$ORATT,12.50\r\n"}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.chunks), c.heard) << c.name;
}

TEST(ModuleScan, EvidenceNeedsTwoAgreeingStreamMessages) {
  const ScanLine line{115200, 'N'};
  CScanEvidence evidence;
  evidence.Add({Kind::Stream, 3});
  EXPECT_TRUE(evidence.StreamStarted());
  evidence.Add({Kind::Stream, 4});
  EXPECT_EQ(evidence.Streaming(line), std::nullopt);
  evidence.Add({Kind::Stream, 3});
  EXPECT_EQ(evidence.Streaming(line),
            (ScanFinding{line, ProtocolKind::Frame68, 3, OutputMode::Auto}));

  CScanEvidence text;
  text.Add({Kind::Sentence, -1});
  EXPECT_EQ(text.Streaming(line), std::nullopt);
  text.Add({Kind::Sentence, -1});
  EXPECT_EQ(text.Streaming(line), (ScanFinding{line, ProtocolKind::Text, -1, OutputMode::Auto}));

  // Replies are credited by their own address, the first one first.
  CScanEvidence replies;
  EXPECT_EQ(replies.TakeReply(), std::nullopt);
  replies.Add({Kind::Reply, 5});
  replies.Add({Kind::Reply, 6});
  EXPECT_EQ(replies.TakeReply(), 5);
  EXPECT_FALSE(replies.RepliedFrom(5));
  replies.Add({Kind::Reply, 5});
  EXPECT_TRUE(replies.RepliedFrom(5));
  EXPECT_EQ(replies.Streaming(line), std::nullopt);
}

TEST(ModuleScan, PlanTriesTheCommonSettingsFirst) {
  const ScanPlan full = MakeScanPlan(false, false, 'N');
  ASSERT_EQ(full.lines.size(), 6u);
  EXPECT_EQ(full.lines[0], (ScanLine{9600, 'N'}));
  EXPECT_EQ(full.lines[1], (ScanLine{115200, 'N'}));
  EXPECT_EQ(full.addresses.size(), 239u);
  EXPECT_EQ(full.addresses.front(), 0);
  EXPECT_EQ(full.addresses.back(), kMaxModuleAddress);

  const ScanPlan quick = MakeScanPlan(true, false, 'E');
  EXPECT_EQ(quick.lines.size(), 4u);
  EXPECT_EQ(quick.lines[0], (ScanLine{9600, 'E'}));
  EXPECT_EQ(quick.addresses, (std::vector<int>{0, 1}));

  const ScanPlan parities = MakeScanPlan(false, true, 'N');
  EXPECT_EQ(parities.lines.size(), 18u);
  EXPECT_EQ(parities.lines[6], (ScanLine{9600, 'E'}));
  EXPECT_EQ(parities.lines[17], (ScanLine{2400, 'O'}));
}

TEST(ModuleScan, TimesFollowTheRateAndStayWithinWhatTheHelpStates) {
  // A slow line needs longer per address; even at the fastest one the reply wait remains.
  EXPECT_GT(QueryTime(2400, kDefaultReplyWait), QueryTime(115200, kDefaultReplyWait));
  EXPECT_GE(QueryTime(115200, Ms(5)), Ms(6));
  EXPECT_GT(ListenTime(2400), Ms(1000));  // one period of the slowest output at least
  // The figures given in the help text and the README, with room for opening the port.
  EXPECT_LE(WorstCaseTime(MakeScanPlan(false, false, 'N')), Ms(80'000));
  EXPECT_LE(WorstCaseTime(MakeScanPlan(true, false, 'N')), Ms(7'000));
  EXPECT_LE(WorstCaseTime(MakeScanPlan(false, true, 'N')), Ms(240'000));
}

}  // namespace
}  // namespace orvane
