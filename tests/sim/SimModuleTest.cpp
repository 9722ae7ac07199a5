// The simulated module's side of both protocols, without any I/O.

#include <gtest/gtest.h>

#include <cmath>

#include "support/TempRoot.h"
#include "sim/SimModule.h"
#include "sim/SimWire.h"

namespace orvane::sim {
namespace {

using test::HexBytes;
using test::ToHex;

// A module of the given model index held at one fixed attitude, so every angle frame is
// predictable.
sim::SimConfig Still(int model = 0) {
  SimConfig config;
  config.model = model;
  config.still = true;
  config.attitude = {10.0, 180.05, 359.99};
  return config;
}

// Feeds request bytes at time now and returns only what the module answers at once; delayed or
// streamed output comes through Tick.
std::string Ask(CSimModule& module, const std::string& bytes, double now = 0) {
  std::string out;
  module.Receive(bytes, now, out);
  return out;
}

// Passes bytes one at a time through a CWireSplitter and keeps each complete message; bytes of an
// unfinished message at the end are dropped.
std::vector<WireMessage> Split(const std::string& bytes) {
  CWireSplitter splitter;
  std::vector<WireMessage> messages;
  for (unsigned char b : bytes)
    if (auto m = splitter.Feed(b)) messages.push_back(*m);
  return messages;
}

// The last byte of a frame is the sum of the bytes after 0x68: 04 + 00 + 04 = 08 for the angle
// query, so the case ending in 09 gets no reply, and 04 + 03 + 04 = 0B addresses module 3, which
// this module at address 0 ignores.
TEST(SimModule, AnswersQueriesInTheReplyClassOfEachCommand) {
  const struct {
    const char* name;
    SimConfig config;
    std::string request, reply;
  } cases[] = {
      {"angles, pitch first", Still(0), HexBytes("68 04 00 04 08"),
       HexBytes("68 0D 00 84 00 10 00 01 80 05 03 59 99 1C")},
      {"angles, roll first", Still(1), HexBytes("68 04 00 04 08"),
       HexBytes("68 0D 00 84 01 80 05 00 10 00 03 59 99 1C")},
      {"declination",
       [] {
         auto c = Still();
         // Declination -5.7 appears as the 10 57 in the expected reply, the bytes
         // BcdDeclination(-5.7) gives below.
         c.declination = -5.7;
         return c;
       }(),
       HexBytes("68 04 00 07 0B"), HexBytes("68 06 00 87 10 57 F4")},
      {"stop calibration, sampling model", Still(8), HexBytes("68 04 00 09 0D"),
       HexBytes("68 08 00 89 00 3C 39 35 3B")},
      {"stop calibration, other model", Still(0), HexBytes("68 04 00 09 0D"),
       HexBytes("68 04 00 89 8D")},
      {"install mode 0, sampling model", Still(9), HexBytes("68 04 00 41 45"),
       HexBytes("68 05 00 C1 00 C6")},
      {"install mode 1, sampling model",
       [] {
         auto c = Still(9);
         c.installMode = 1;
         return c;
       }(),
       HexBytes("68 04 00 41 45"), HexBytes("68 05 00 C1 01 C7")},
      {"0x41 starts calibration elsewhere", Still(5), HexBytes("68 04 00 41 45"),
       HexBytes("68 04 00 C1 C5")},
      {"a sample counts", Still(10), HexBytes("68 04 00 45 49"), HexBytes("68 05 00 88 01 8E")},
      {"restore needs AA", Still(), HexBytes("68 05 00 0E 00 13"), ""},
      {"unknown command", Still(), HexBytes("68 04 00 99 9D"), ""},
      {"wrong checksum", Still(), HexBytes("68 04 00 04 09"), ""},
      {"another module's address", Still(), HexBytes("68 04 03 04 0B"), ""},
  };
  // The two angle cases differ only in the model, which swaps the first two angles; most replies
  // set bit 0x80 on the command, but a sample (0x45) is answered with 0x88 and the count.
  for (const auto& c : cases) {
    CSimModule module(c.config);
    EXPECT_EQ(ToHex(Ask(module, c.request)), ToHex(c.reply)) << c.name;
  }
}

TEST(SimModule, AcknowledgesEverySettingsAndCalibrationCommand) {
  // Each command gets an acknowledgement with no data: its own command with bit 0x80 set.
  for (int command : {0x06, 0x08, 0x0A, 0x0B, 0x0C, 0x0E, 0x0F, 0x10, 0x2A, 0x42, 0x43, 0x44, 0x50,
                      0x51, 0x52, 0x53, 0x5A}) {
    CSimModule module(Still(0));
    // 0x0E needs the byte AA, 0x06 takes two data bytes and the others one.
    const std::string data = command == 0x0E   ? "\xAA"
                             : command == 0x06 ? std::string("\x00\x12", 2)
                                               : "\x01";
    const std::string reply = Ask(module, Frame68(0, static_cast<std::uint8_t>(command), data));
    EXPECT_EQ(ToHex(reply), ToHex(Frame68(0, static_cast<std::uint8_t>(command | 0x80))))
        << command;
  }
}

TEST(SimModule, AnglesOfStatusModelsCarryAlarmAndWorkMode) {
  SimConfig config = Still(13);
  config.alarm = true;
  CSimModule module(config);
  Ask(module, Frame68(0, 0x10, "\x02"));  // work mode 2
  const std::string frame = Ask(module, Frame68(0, 0x04));
  // Model 13 adds a status byte, so the frame is 15 bytes with length byte 14.
  ASSERT_EQ(frame.size(), 15u);
  EXPECT_EQ(frame[1], 14);
  // Alarm in bit 0 and work mode from bit 1: 1 | (2 << 1) = 5, since << binds tighter than |.
  EXPECT_EQ(frame[13], 1 | 2 << 1);
  // The checksum covers the 13 bytes after 0x68.
  EXPECT_EQ(static_cast<std::uint8_t>(frame.back()), Sum68(std::string_view(frame).substr(1, 13)));
}

TEST(SimModule, TakesNewSettingsAndAnswersUnderANewAddress) {
  CSimModule module(Still(8));
  // Address becomes 7; the acknowledgement still goes out from address 0.
  EXPECT_EQ(ToHex(Ask(module, Frame68(0, 0x0F, "\x07"))), ToHex(Frame68(0, 0x8F)));
  // Address 0 is no longer answered.
  EXPECT_EQ(Ask(module, Frame68(0, 0x04)), "");
  EXPECT_EQ(Ask(module, Frame68(7, 0x04)).substr(0, 3), std::string("\x68\x0D\x07"));
  // Bytes 10 57 set declination -5.7.
  Ask(module, Frame68(7, 0x06, HexBytes("10 57")));
  Ask(module, Frame68(7, 0x2A, "\x01"));
  Ask(module, Frame68(7, 0x08));
  Ask(module, Frame68(7, 0x45));
  // Two samples after 0x08 bring the count to 2.
  EXPECT_EQ(ToHex(Ask(module, Frame68(7, 0x45))), ToHex(Frame68(7, 0x88, "\x02")));
  const SimSettings s = module.Settings();
  EXPECT_EQ(s.address, 7);
  EXPECT_DOUBLE_EQ(s.declination, -5.7);
  EXPECT_EQ(s.installMode, 1);
  EXPECT_TRUE(s.calibrating);
  EXPECT_EQ(s.samples, 2);
  // Restore with AA resets the declination to 0.
  Ask(module, Frame68(7, 0x0E, "\xAA"));
  EXPECT_DOUBLE_EQ(module.Settings().declination, 0);
}

// Frames (or sentences) sent by Tick over one second, ticked every millisecond.
std::vector<WireMessage> OneSecond(CSimModule& module, double start = 10) {
  // 1001 ticks with both ends included, so a count may be one off the nominal rate.
  std::string out;
  for (int ms = 0; ms <= 1000; ++ms) module.Tick(start + ms / 1000.0, out);
  return Split(out);
}

TEST(SimModule, StreamsAtTheRateOfItsFrequencyCode) {
  const struct {
    int model;
    bool text;
    int code;
    int perSecond;
  } cases[] = {{0, false, 0, 0},   {0, false, 1, 20},  {0, false, 5, 50},
               {2, false, 6, 100}, {0, true, 11, 300}, {13, false, 2, 15}};
  for (const auto& c : cases) {
    SimConfig config = Still(c.model);
    config.textProtocol = c.text;
    CSimModule module(config);
    Ask(module, c.text ? Sentence('#', "BAD=" + std::to_string(c.code))
                       : Frame68(0, 0x0C, std::string(1, static_cast<char>(c.code))));
    const auto messages = OneSecond(module);
    // Plus or minus one because the window includes both ends.
    EXPECT_NEAR(static_cast<double>(messages.size()), c.perSecond, 1.0) << c.model << "/" << c.code;
    for (const auto& m : messages) EXPECT_TRUE(m.checksumOk);
  }
}

TEST(SimModule, StreamsDataSentencesInTheTextProtocol) {
  SimConfig config = Still(0);
  config.textProtocol = true;
  config.attitude = {-3.25, 180.1, 12.5};
  config.frequencyCode = 1;
  CSimModule module(config);
  // No command is needed: frequencyCode 1 is set in the config.
  const auto messages = OneSecond(module);
  ASSERT_FALSE(messages.empty());
  // Split drops the CR LF, so it is added back; the sentence gives the third attitude value first,
  // each value with two decimals and a letter after it.
  EXPECT_EQ(messages[0].bytes + "\r\n", Sentence('$', "ORATT,12.50,Y,-3.25,P,180.10,R"));
  EXPECT_TRUE(messages[0].checksumOk);
}

TEST(SimModule, RepliesToTextCommandsWithCheckedSentences) {
  SimConfig config = Still(0);
  CSimModule module(config);
  const struct {
    std::string command;
    bool answered;
  } cases[] = {{"#F33.4=0*51\r\n", true},         {"#F2FE.2=1*67\r\n", true},
               {Sentence('#', "BA4H=32T"), true}, {Sentence('#', "BAD=99999999999"), true},
               {"#BAD=11*7A\r\n", true},          {"$PSILSET,S,2*25\r\n", true},
               {"#F33.4=0*52\r\n", false}};
  // The last command differs from the first only in its checksum, 52 for 51, and gets no reply;
  // every other one is answered with one sentence starting with '#'.
  for (const auto& c : cases) {
    const auto replies = Split(Ask(module, c.command));
    if (!c.answered) {
      EXPECT_TRUE(replies.empty()) << c.command;
      continue;
    }
    ASSERT_EQ(replies.size(), 1u) << c.command;
    EXPECT_EQ(replies[0].bytes[0], '#');
    EXPECT_TRUE(replies[0].checksumOk) << replies[0].bytes;
  }
  // 11 comes from #BAD=11, the last BAD command sent.
  EXPECT_EQ(module.Settings().frequencyCode, 11);
  EXPECT_EQ(module.Settings().baudIndex, 3);
  EXPECT_EQ(module.Settings().installMode, 1);
}

TEST(SimModule, FaultsSpoilTheStreamAsAsked) {
  SimConfig bad = Still(0);
  bad.frequencyCode = 5;
  // A fraction of 1 spoils the checksum of every frame.
  bad.badChecksumFraction = 1;
  CSimModule badModule(bad);
  for (const auto& m : OneSecond(badModule)) EXPECT_FALSE(m.checksumOk);

  SimConfig foreign = Still(0);
  foreign.frequencyCode = 5;
  foreign.foreignAddress = 9;
  // Half the frames come from address 9, so some but not all carry 9 in the address byte at index
  // 2.
  foreign.foreignFraction = 0.5;
  CSimModule foreignModule(foreign);
  int fromNine = 0, total = 0;
  for (const auto& m : OneSecond(foreignModule)) {
    ++total;
    fromNine += m.bytes[2] == 9;
  }
  EXPECT_GT(fromNine, 0);
  EXPECT_LT(fromNine, total);

  SimConfig silent = Still(0);
  silent.frequencyCode = 5;
  silent.silent = true;
  CSimModule silentModule(silent);
  EXPECT_TRUE(OneSecond(silentModule).empty());
  EXPECT_EQ(Ask(silentModule, Frame68(0, 0x04)), "");
  // The silent module counts the query it hears but sends nothing.
  EXPECT_EQ(silentModule.ReceivedCount(), 1u);

  SimConfig noisy = Still(0);
  noisy.noiseBytesPerSecond = 500;
  CSimModule noisyModule(noisy);
  std::string out;
  for (int ms = 0; ms <= 1000; ++ms) noisyModule.Tick(ms / 1000.0, out);
  // About 500 noise bytes in one second, within 5.
  EXPECT_NEAR(static_cast<double>(out.size()), 500, 5);
}

/// Messages with a good checksum among `bytes`.
std::size_t Readable(const std::string& bytes) {
  // Counts the messages in bytes whose checksum checks out.
  std::size_t good = 0;
  for (const auto& m : Split(bytes)) good += m.checksumOk;
  return good;
}

TEST(SimModule, ALineSpeedMakesATooFastOrSlowToolSeeGarbage) {
  SimConfig config = Still(0);
  config.baud = 38400;
  config.frequencyCode = 5;
  const std::string query = Frame68(0, 0x07);
  // A tool at 0, 9600 or 115200 does not match the line at 38400: the query goes unanswered and
  // the stream arrives as bytes with no readable message.
  for (const int tool : {0, 9600, 115200}) {
    CSimModule module(config);
    module.SetToolBaud(tool);
    EXPECT_EQ(Ask(module, query), "") << tool;
    std::string streamed;
    // Ticked every 10 ms here, 101 ticks.
    for (int ms = 0; ms <= 1000; ms += 10) module.Tick(ms / 1000.0, streamed);
    EXPECT_FALSE(streamed.empty()) << tool;  // something arrives, nothing readable
    EXPECT_EQ(Readable(streamed), 0u) << tool;
  }
  CSimModule module(config);
  module.SetToolBaud(38400);
  // At the matching speed the query gets one readable reply.
  EXPECT_EQ(Readable(Ask(module, query)), 1u);
}

TEST(SimModule, ABaudSettingMovesTheLineOnceAnswered) {
  // 68 protocol: acknowledged at the old speed, then only the new one is understood.
  SimConfig config = Still(0);
  config.baud = 9600;
  CSimModule frames(config);
  frames.SetToolBaud(9600);
  EXPECT_EQ(ToHex(Ask(frames, Frame68(0, 0x0B, std::string(1, '\x05')))),
            ToHex(Frame68(0, 0x8B)));
  // After answering at 9600 the line is at 115200, so the next query at 9600 gets nothing until
  // the tool follows.
  EXPECT_EQ(frames.LineBaud(), 115200);
  EXPECT_EQ(Ask(frames, Frame68(0, 0x07)), "");
  frames.SetToolBaud(115200);
  EXPECT_EQ(Readable(Ask(frames, Frame68(0, 0x07))), 1u);

  // Text protocol: the setting alone changes nothing; its follow-up moves the line.
  CSimModule text(config);
  text.SetToolBaud(9600);
  // The text setting is answered but leaves the line at 9600.
  EXPECT_EQ(Readable(Ask(text, "#BA4H=8T*2E\r\n")), 1u);
  EXPECT_EQ(text.LineBaud(), 9600);
  EXPECT_EQ(Readable(Ask(text, "#F33.6=1*52\r\n")), 1u);
  // The follow-up moves the line to 4800, so repeating it at 9600 gets no reply.
  EXPECT_EQ(text.LineBaud(), 4800);
  EXPECT_EQ(Ask(text, "#F33.6=1*52\r\n"), "");

  // Without a line speed nothing of this applies.
  CSimModule any(Still(0));
  any.SetToolBaud(2400);
  EXPECT_EQ(Readable(Ask(any, Frame68(0, 0x0B, std::string(1, '\x05')))), 1u);
  // Without config.baud, LineBaud is 0 and a tool at any speed, here 2400, is understood.
  EXPECT_EQ(any.LineBaud(), 0);
  EXPECT_EQ(Readable(Ask(any, Frame68(0, 0x07))), 1u);
}

TEST(SimModule, AReplyDelayHoldsRepliesBack) {
  SimConfig config = Still(0);
  config.replyDelay = 0.25;
  CSimModule module(config);
  // Nothing at 1.0; NextDue gives the time from now until the reply is due, 0.25.
  EXPECT_EQ(Ask(module, Frame68(0, 0x07), 1.0), "");
  EXPECT_NEAR(module.NextDue(1.0), 0.25, 1e-9);
  std::string out;
  // 1.2 is still before 1.25.
  module.Tick(1.2, out);
  EXPECT_EQ(out, "");
  module.Tick(1.25, out);
  EXPECT_EQ(Readable(out), 1u);
}

TEST(SimModule, TheAttitudeMovesSmoothly) {
  CSimModule module(SimConfig{});
  // The default config is not still, so the attitude differs between 0 and 2 s.
  EXPECT_NE(module.AttitudeAt(0), module.AttitudeAt(2));
  for (double t = 0; t < 30; t += 0.1) {
    const Attitude a = module.AttitudeAt(t), b = module.AttitudeAt(t + 0.01);
    // Within 10 ms pitch and roll change by less than a degree, sampled every 0.1 s over 30 s.
    EXPECT_LT(std::fabs(a.pitch - b.pitch), 1.0);
    EXPECT_LT(std::fabs(a.roll - b.roll), 1.0);
    // Yaw stays in [0, 360).
    EXPECT_GE(a.yaw, 0.0);
    EXPECT_LT(a.yaw, 360.0);
  }
}

TEST(SimWire, SplitsFramesAndSentencesOutOfNoise) {
  // The leading noise holds 68 02, a start with no valid frame, and 68 05 00 0C 01 99 has a wrong
  // checksum: 05 + 00 + 0C + 01 = 12, not 99.
  const std::string stream = HexBytes("00 FF 68 02") + Frame68(1, 0x04) + "junk" +
                             Sentence('#', "BAD=4") + HexBytes("68 05 00 0C 01 99") +
                             Sentence('$', "X,1,2,3");
  const auto messages = Split(stream);
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0].bytes, Frame68(1, 0x04));
  EXPECT_TRUE(messages[0].checksumOk);
  // Message bytes keep the sentence's checksum after '*' but not its line end.
  EXPECT_EQ(messages[1].bytes, "#BAD=4*4E");
  EXPECT_TRUE(messages[1].checksumOk);
  // A frame with a wrong checksum is still returned, only flagged.
  EXPECT_FALSE(messages[2].checksumOk);
  EXPECT_EQ(messages[3].bytes.substr(0, 8), "$X,1,2,3");
}

TEST(SimWire, PackedDecimalsFollowTheModuleFormat) {
  const struct {
    double degrees;
    const char* bytes;
  } angles[] = {{0, "00 00 00"},
                {-0.01, "10 00 01"},
                {359.99, "03 59 99"},
                {-12.34, "10 12 34"},
                {1000.5, "09 99 99"}};
  // 1000.5 is past the largest value three bytes hold and comes out as 09 99 99.
  for (const auto& a : angles) EXPECT_EQ(ToHex(BcdAngle(a.degrees)), a.bytes) << a.degrees;
  EXPECT_EQ(ToHex(BcdDeclination(-5.7)), "10 57");
  EXPECT_EQ(ToHex(BcdDeclination(12.3)), "01 23");
  // DecodeDeclination turns the two bytes back into -5.7.
  EXPECT_DOUBLE_EQ(DecodeDeclination(0x10, 0x57), -5.7);
}

}  // namespace
}  // namespace orvane::sim
