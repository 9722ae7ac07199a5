/*
 * Checks that the protocol codec hands each command to the transmit side as exactly one complete
 * frame or text line. Binary frames are compared with Frame below, which rebuilds them from hex
 * without the codec. Text lines are compared whole, checksum and line end included. Each case uses
 * a fresh ProtocolHarness: its state sets the model and address, and its transmitted list collects
 * what was handed over. Query kinds are swept from 0 to 24, so kinds that must send nothing are
 * checked as well.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/protocol/CommandTable.h"
#include "core/protocol/Frame68.h"
#include "core/protocol/ProtocolHarness.h"
#include "core/protocol/TextCodec.h"
#include "support/TempRoot.h"

namespace orvane {
namespace {

using test::HexBytes;
using test::ProtocolHarness;
using test::ToHex;

// The complete frame for "command data…" at `address`, summed here independently.
std::string Frame(std::uint8_t address, const char* commandAndData) {
  // Layout: 0x68, a length of body plus 3, the address, the body, then the low byte of the sum of
  // every byte after 0x68. Example: for "68 04 00 04 08", body 04 gives length 4, and 04 + 00 + 04
  // = 08.
  const std::string body = HexBytes(commandAndData);
  std::string frame{'\x68', static_cast<char>(body.size() + 3), static_cast<char>(address)};
  frame += body;
  unsigned sum = 0;
  for (std::size_t i = 1; i < frame.size(); ++i) sum += static_cast<unsigned char>(frame[i]);
  frame.push_back(static_cast<char>(sum & 0xFF));
  return frame;
}

TEST(Builders, HandOverOneCompleteFrameEach) {
  ProtocolHarness h;
  // Sent before any address is set, so the harness's starting address 00 appears in the first
  // frame.
  h.codec.SendCommand68(kCmdQueryAngles);
  h.state.deviceAddress = 0xEE;
  h.codec.SendCommand68(kCmdQueryAngles);
  h.state.deviceAddress = 1;
  const std::uint8_t data[] = {0x10, 0x57};
  h.codec.SendCommand68Data(kCmdSetDeclination, data, 2);
  ASSERT_EQ(h.transmitted.size(), 3u);
  EXPECT_EQ(ToHex(h.transmitted[0]), "68 04 00 04 08");
  EXPECT_EQ(ToHex(h.transmitted[1]), "68 04 EE 04 F6");
  // 06 + 01 + 06 + 10 + 57 = 0x74, and the data bytes go out in the order given.
  EXPECT_EQ(ToHex(h.transmitted[2]), "68 06 01 06 10 57 74");
}

// Query kinds by model: 0 (plain), 5 (status byte), 8 (sampling), 13 (VNX660 page).
TEST(Builders, QueryKindsFollowTheModel) {
  // Kinds every model sends alike. A model's own entry for a kind takes precedence, and a kind in
  // neither map must send nothing and return false.
  const std::map<int, const char*> common = {
      {1, "04"}, {2, "07"}, {6, "42"}, {7, "52"}, {8, "43"}, {9, "53"}, {10, "5A"},
      {15, "45"}, {20, "0E AA"}};
  struct ModelCase {
    DeviceModel model;
    std::map<int, const char*> own;  // kinds 3, 4, 5, 11
  } models[] = {
      {0, {{3, "08"}, {5, "0A"}}},
      {1, {{3, "08"}, {5, "0A"}}},
      {5, {{3, "41"}, {5, "51"}}},
      {6, {{3, "41"}, {5, "51"}}},
      {8, {{3, "08"}, {4, "09"}, {5, "0A"}, {11, "41"}}},
      {12, {{3, "08"}, {4, "09"}, {5, "0A"}, {11, "41"}}},
      {13, {{3, "41"}, {5, "51"}}},
  };
  for (const ModelCase& m : models) {
    for (int kind = 0; kind <= 24; ++kind) {
      ProtocolHarness h;
      h.state.deviceModel = m.model;
      h.state.deviceAddress = 7;
      const bool handed = h.codec.SendQueryCommand(static_cast<CommandKind>(kind));
      std::vector<std::string> expected;
      if (auto it = m.own.find(kind); it != m.own.end()) expected.push_back(Frame(7, it->second));
      else if (auto c = common.find(kind); c != common.end()) expected.push_back(Frame(7, c->second));
      EXPECT_EQ(h.transmitted, expected) << "model " << m.model << " kind " << kind;
      // The return value says whether a frame was handed over, so it must be true exactly when a
      // frame is expected.
      EXPECT_EQ(handed, !expected.empty()) << "model " << m.model << " kind " << kind;
    }
  }
}

TEST(Builders, SetKindsCarryTheValue) {
  struct Case {
    int kind;
    std::uint16_t value;
    const char* frame;  // "" sends nothing
  } cases[] = {
      {12, 0x0102, "2A 02"}, {13, 0x0031, ""},  // text protocol only
      {14, 0x0100, "43"},    // only the low byte decides
      {14, 0x0001, "44"},    {16, 0x0005, "0B 05"}, {17, 0x1123, "06 11 23"},
      {18, 0x0101, "0C 01"}, {19, 0x0003, "50 03"}, {21, 0x00EE, "0F EE"},
      {22, 0x3131, ""},      // text protocol frequency
      {23, 0x0002, "10 02"}, {2, 0x0000, ""},       // a query kind has no set frame
      {0, 0x0000, ""},
  };
  for (const Case& c : cases) {
    ProtocolHarness h;
    h.state.deviceAddress = 3;
    // Only the frames are checked. The cases show that a 16-bit value goes out high byte first
    // (0x1123 becomes 11 23) and that kinds with no binary set frame send nothing.
    h.codec.SendSetCommand(static_cast<CommandKind>(c.kind), c.value);
    std::vector<std::string> expected;
    if (*c.frame) expected.push_back(Frame(3, c.frame));
    EXPECT_EQ(h.transmitted, expected) << "kind " << c.kind;
  }
}

TEST(Builders, TextCommandsFromTemplates) {
  // Each expected line ends with "*", two hex digits and CR LF. The digits are the XOR of the
  // characters between the leading '#' or '$' and the '*': for "#A=p", 0x41 ^ 0x3D ^ 0x70 = 0x0C.
  struct Case {
    std::string_view textTemplate;
    std::uint16_t value;
    const char* sent;
  } cases[] = {
      {kTextStartCal, 0x0031, "#F33.4=1*50\r\n"},
      {kTextSetBaud, TextValue('1', '6'), "#BA4H=16T*11\r\n"},
      {kTextSetBaud, 0x3038, "#BA4H=8T*2E\r\n"},  // a high byte of '0' inserts only the low
      {kTextSetFrequency, TextValueOfNumber(11), "#BAD=11*7A\r\n"},
      {kTextSetFrequency, TextValueOfNumber(4), "#BAD=4*4E\r\n"},
      {kTextInstallOther, 0x1234, "$PSILSET,S,2*25\r\n"},  // no "=": the value is not used
      {kTextInstallHorizontal, 0, "$PSILSET,S,1*26\r\n"},
      {"#A=0*", TextValue('p'), "#A=p*0C\r\n"},  // a sum below 0x10 still gets two digits
      {"#A=", TextValue('5'), "#A=5*49\r\n"},    // no placeholder at the end
      {"#A=*77", TextValue('5'), "#A=5*49\r\n"},  // the "*" is never taken for the placeholder
  };
  for (const Case& c : cases) {
    ProtocolHarness h;
    EXPECT_TRUE(h.codec.SendTextCommand(c.textTemplate, c.value));
    EXPECT_EQ(h.transmitted, std::vector<std::string>{c.sent}) << c.textTemplate;
  }
  ProtocolHarness h;
  // A 300-character template is refused: the call returns false and nothing is handed over.
  EXPECT_FALSE(h.codec.SendTextCommand(std::string(300, 'A'), 0));
  EXPECT_TRUE(h.transmitted.empty());
}

TEST(Builders, TextQueryKinds) {
  const std::map<int, const char*> expected = {
      {3, "#F33.4=0*51\r\n"},  {5, "#F2FE.2=1*67\r\n"}, {6, "#F33.4=1*50\r\n"},
      {7, "#F2FE.2=2*64\r\n"}, {8, "#F33.4=2*53\r\n"},  {9, "#F2FE.2=3*65\r\n"},
      {13, "#F33.6=1*52\r\n"}};
  // Kinds not in `expected` must send nothing in the text protocol.
  for (int kind = 0; kind <= 24; ++kind) {
    ProtocolHarness h;
    h.codec.SendTextQueryCommand(static_cast<CommandKind>(kind));
    std::vector<std::string> sent;
    if (auto it = expected.find(kind); it != expected.end()) sent.push_back(it->second);
    EXPECT_EQ(h.transmitted, sent) << "kind " << kind;
  }
}

}  // namespace
}  // namespace orvane
