// The serial engine over a real pseudo-terminal against the simulated module.

#include <termios.h>

#include <fstream>
#include <thread>

#include "core/serial/SerialLinkFixture.h"
#include "sim/SimWire.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

TEST_F(SerialLinkTest, OpenSetsRawEightBitLineAtEachBaudRate) {
  StartModule();
  const struct {
    int baud;
    speed_t code;
  } cases[] = {{2400, B2400},   {4800, B4800},   {9600, B9600},
               {19200, B19200}, {38400, B38400}, {115200, B115200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.baud);
    ASSERT_TRUE(OpenPort(kCom, c.baud, 'N'));
    termios t{};
    ASSERT_EQ(tcgetattr(terminal->Slave(), &t), 0);
    EXPECT_EQ(cfgetispeed(&t), c.code);
    EXPECT_EQ(cfgetospeed(&t), c.code);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(t.c_cflag & (CREAD | CLOCAL), static_cast<tcflag_t>(CREAD | CLOCAL));
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_iflag & (ICRNL | IXON), 0u);
    port->Close();
  }
  EXPECT_TRUE(prompts.empty());
}

TEST_F(SerialLinkTest, ParityLettersInEitherCaseOpenAPseudoTerminalWithoutComplaint) {
  // A pseudo-terminal ignores parity: the engine must not treat that as a failure.
  StartModule();
  for (char parity : {'N', 'O', 'E', 'M', 'S', 'e', 'o', 'x'}) {
    SCOPED_TRACE(parity);
    ASSERT_TRUE(OpenPort(kCom, 115200, parity));
    port->Close();
  }
  EXPECT_TRUE(prompts.empty());
}

TEST_F(SerialLinkTest, QueriesReachTheModuleAndItsRepliesComeBackAsChunks) {
  sim::SimConfig config;
  config.still = true;
  config.attitude = {10.0, 180.05, 359.99};
  config.declination = -5.7;
  StartModule(config);
  ASSERT_TRUE(OpenPort()) << port->LastOpenFailure().text;

  Write(sim::Frame68(0, 0x04));
  const std::string angles =
      sim::Frame68(0, 0x84, sim::BcdAngle(10.0) + sim::BcdAngle(180.05) + sim::BcdAngle(359.99));
  ASSERT_TRUE(WaitFor([&] { return AllReceived() == angles; })) << ToHex(AllReceived());

  chunks.clear();
  Write(sim::Frame68(0, 0x07));
  const std::string declination = sim::Frame68(0, 0x87, sim::BcdDeclination(-5.7));
  ASSERT_TRUE(WaitFor([&] { return AllReceived() == declination; })) << ToHex(AllReceived());

  for (const auto& chunk : chunks) EXPECT_EQ(chunk.portNumber, kCom);
  const auto got = module->Received();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].bytes, sim::Frame68(0, 0x04));
  EXPECT_EQ(got[1].bytes, sim::Frame68(0, 0x07));
  EXPECT_TRUE(prompts.empty());
}

// The engine knows no protocol: text travels as it is.
TEST_F(SerialLinkTest, TextCommandsAndRepliesTravelAsTheyAre) {
  StartModule();
  ASSERT_TRUE(OpenPort()) << port->LastOpenFailure().text;
  Write("#BAD=4*4E\r\n");
  // The reply, then the module streams at its new output frequency.
  const std::string reply = sim::Sentence('#', "BAD=4,OK");
  ASSERT_TRUE(WaitFor([&] { return AllReceived().size() >= reply.size(); }));
  EXPECT_EQ(AllReceived().substr(0, reply.size()), reply);
  EXPECT_EQ(module->Settings().frequencyCode, 4);
}

TEST_F(SerialLinkTest, EveryByteValueArrivesUnchangedIncludingTheEventCharacter) {
  StartModule();
  ASSERT_TRUE(OpenPort()) << port->LastOpenFailure().text;
  SyncWithReader();
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  all += "qqq\r\n\x11\x13";  // event character, line ends, flow-control bytes
  runner->Inject(all);
  ASSERT_TRUE(WaitFor([&] { return AllReceived().size() >= all.size(); }));
  EXPECT_EQ(ToHex(AllReceived()), ToHex(all));
}

// What a handler changes is in place before the next chunk is read: the reader reads nothing
// more until the chunk it handed over has been handled, while data keeps flowing.
TEST_F(SerialLinkTest, EachChunkIsHandledBeforeTheNextIsRead) {
  sim::SimConfig config;
  config.autoRateHz = 200;
  config.frequencyCode = 1;
  StartModule(config);
  int readAhead = 0;
  onChunk = [&] {
    std::size_t handed = 0;
    for (const auto& chunk : chunks) handed += chunk.bytes.size();
    if (port->BytesRead() != handed) ++readAhead;
  };
  ASSERT_TRUE(OpenPort()) << port->LastOpenFailure().text;
  ASSERT_TRUE(WaitFor([&] { return chunks.size() >= 20; }));
  EXPECT_EQ(readAhead, 0);
}

const std::string kAck("\x68\x04\x00\x84\x88", 5);

// Makes the reader take the module's bytes and block handing them to the UI thread, which
// does not serve it until the test runs the loop.
void BlockReaderInSend(CSerialPort& port, sim::CSimRunner& runner) {
  const auto readBefore = port.BytesRead();
  runner.Inject(kAck);
  for (int i = 0; i < 10000 && port.BytesRead() == readBefore; ++i)
    std::this_thread::sleep_for(1ms);
  ASSERT_GT(port.BytesRead(), readBefore) << "the reader did not take the bytes";
}

TEST_F(SerialLinkTest, AWriteRequestReplacesOneTheReaderHasNotTakenYet) {
  StartModule();
  ASSERT_TRUE(OpenPort()) << port->LastOpenFailure().text;
  SyncWithReader();
  BlockReaderInSend(*port, *runner);
  Write(sim::Frame68(0, 0x0C, "\x01"));
  Write(sim::Frame68(0, 0x04));  // replaces the frequency setting
  ASSERT_TRUE(WaitFor([&] { return module->ReceivedCount() >= 2; }));
  WaitFor([] { return false; }, Ms(200));  // anything more would arrive now
  const auto got = module->Received();
  ASSERT_EQ(got.size(), 2u);  // the query of SyncWithReader, then the one that replaced
  EXPECT_EQ(got[1].bytes, sim::Frame68(0, 0x04));
}

TEST_F(SerialLinkTest, CloseStopsAReaderBlockedInsideAChunkHandOver) {
  StartModule();
  ASSERT_TRUE(OpenPort()) << port->LastOpenFailure().text;
  SyncWithReader();
  BlockReaderInSend(*port, *runner);
  ASSERT_TRUE(chunks.empty());
  port->Close();  // must serve the pending hand-over, or it would wait forever
  EXPECT_FALSE(port->ReaderAlive());
  EXPECT_FALSE(port->IsOpen());
  // The hand-over was served during Close (a later part of the bytes may be left unread).
  EXPECT_FALSE(AllReceived().empty());
  EXPECT_EQ(kAck.substr(0, AllReceived().size()), AllReceived());
}

TEST_F(SerialLinkTest, CloseWithoutOpenAndRepeatedCloseChangeNothing) {
  port->Close();
  port->Close();
  EXPECT_FALSE(port->IsOpen());
  EXPECT_FALSE(port->ReaderAlive());
  Write("ignored");  // no port, no buffer: nothing happens
  EXPECT_TRUE(prompts.empty());

  StartModule();
  ASSERT_TRUE(OpenPort()) << port->LastOpenFailure().text;
  port->Close();
  port->Close();
  ASSERT_TRUE(OpenPort()) << port->LastOpenFailure().text;  // and it opens again afterwards
  Write(sim::Frame68(0, 0x07));
  EXPECT_TRUE(WaitFor([&] { return !chunks.empty(); }));
}

TEST_F(SerialLinkTest, APortInUseIsRefusedAndTheHolderKeepsWorking) {
  StartModule();
  ASSERT_TRUE(OpenPort()) << port->LastOpenFailure().text;
  auto second = MakePort();
  EXPECT_FALSE(second->Open({kCom, 9600, 'N'}));
  EXPECT_EQ(second->LastOpenFailure().reason, OpenFailure::Reason::Busy);
  EXPECT_NE(second->LastOpenFailure().text.find("COM12"), std::string::npos);
  EXPECT_NE(second->LastOpenFailure().text.find("in use"), std::string::npos);
  EXPECT_FALSE(second->IsOpen());
  second.reset();

  Write(sim::Frame68(0, 0x07));
  EXPECT_TRUE(WaitFor([&] { return !chunks.empty(); }));
  EXPECT_TRUE(prompts.empty());
}

TEST_F(SerialLinkTest, MissingDevicesFailWithAClearReasonAndNoBox) {
  StartModule();
  runner->HangUp();
  // The link now leads nowhere. Not to the module's old terminal: a test running beside this
  // one may be given that number again at once.
  const auto link = root.Config() / "ports" / ("COM" + std::to_string(kCom));
  std::filesystem::remove(link);
  std::filesystem::create_symlink(root.Path() / "pts-gone", link);
  const struct {
    int com;
    OpenFailure::Reason reason;
    const char* words;
  } cases[] = {
      {kCom, OpenFailure::Reason::NotFound, "does not exist"},  // dangling link
      {64, OpenFailure::Reason::NotFound, "/dev/ttyUSB31"},     // no such adapter
      {0, OpenFailure::Reason::NoPort, "COM0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.com);
    EXPECT_FALSE(OpenPort(c.com));
    EXPECT_EQ(port->LastOpenFailure().reason, c.reason);
    EXPECT_NE(port->LastOpenFailure().text.find(c.words), std::string::npos)
        << port->LastOpenFailure().text;
    EXPECT_FALSE(port->IsOpen());
    port->Close();
  }
  EXPECT_TRUE(prompts.empty());
  EXPECT_TRUE(chunks.empty());
}

TEST_F(SerialLinkTest, LineSettingsTheDeviceRefusesLeaveThePortClosedWithTheReason) {
  // A plain file is no terminal: reading its line settings fails.
  const auto file = root.Path() / "not-a-terminal";
  { std::ofstream(file) << "x"; }
  std::filesystem::create_directories(root.Config() / "ports");
  std::filesystem::create_symlink(file, root.Config() / "ports" / "COM3");
  StartModule();

  const struct {
    int com, baud;
    const char* call;
    const char* reason;
  } cases[] = {{3, 9600, "GetCommState()", "9600 baud with parity N"},
               {kCom, 12345, "SetCommState()", "12345 baud with parity N"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    prompts.clear();
    state.lineSettings = {c.com, c.baud, 'N'};
    EXPECT_FALSE(port->Open(state.lineSettings));
    EXPECT_FALSE(port->IsOpen());
    EXPECT_TRUE(prompts.empty());  // the caller says it, with the rest of a failed Open
    const OpenFailure& failure = port->LastOpenFailure();
    EXPECT_EQ(failure.reason, OpenFailure::Reason::LineRefused);
    EXPECT_EQ(failure.text.rfind("COM" + std::to_string(c.com) + " (", 0), 0u) << failure.text;
    EXPECT_NE(failure.text.find(c.reason), std::string::npos) << failure.text;
    EXPECT_NE(failure.text.find(std::string(c.call) + " failed"), std::string::npos) << failure.text;
  }
  // The device itself is let go: a right speed opens it at once.
  EXPECT_TRUE(port->Open({kCom, 9600, 'N'})) << port->LastOpenFailure().text;
}

}  // namespace
}  // namespace orvane::test
