// orvane-cli scan against orvane-sim at a line speed of its own: it finds the module's
// baud rate, protocol, address and output mode, and asks nothing but the declination.

#include <gtest/gtest.h>

#include <chrono>

#include "support/CliHarness.h"
#include "support/TempRoot.h"

namespace orvane::test {
namespace {

/// Every byte the module received, in order.
std::string ReceivedBytes(const CliHarness& sim) {
  std::string all;
  for (const std::string& chunk : sim.Received()) all += (all.empty() ? "" : " ") + chunk;
  return HexBytes(all);
}

/// The addresses of the declination queries in `bytes`; a failure for anything else.
std::vector<int> QueriedAddresses(const std::string& bytes) {
  std::vector<int> addresses;
  for (std::size_t at = 0; at < bytes.size(); at += 5) {
    const std::string frame = bytes.substr(at, 5);
    const int address = static_cast<std::uint8_t>(frame.size() > 2 ? frame[2] : 0);
    const std::string query = {'\x68', '\x04', static_cast<char>(address), '\x07',
                               static_cast<char>(0x0B + address)};
    EXPECT_EQ(ToHex(frame), ToHex(query)) << "not a declination query at byte " << at;
    addresses.push_back(address);
  }
  return addresses;
}

TEST(CliScan, FindsTheModuleWhereverItIsAndOnlyAsks) {
  const struct {
    const char* name;
    std::vector<std::string> sim, cli;
    std::string out;
  } cases[] = {
      // Four rates come before 38400: a short reply wait keeps the full scan brief.
      {"answer output at 38400, address 117",
       {"--baud", "38400", "--address", "117"},
       {"scan", "--reply-wait", "5"},
       "baud=38400 parity=N protocol=68 address=117 mode=answer\n"},
      {"text protocol at 4800, once a second",
       {"--baud", "4800", "--protocol", "nmea", "--frequency", "1"},
       {"--json", "scan", "--quick"},
       R"({"address":null,"baud":4800,"mode":"auto","parity":"N","protocol":"nmea"})"
       "\n"},
      {"auto output at 115200, address 3",
       {"--baud", "115200", "--address", "3", "--frequency", "3"},
       {"scan", "--quick"},
       "baud=115200 parity=N protocol=68 address=3 mode=auto\n"},
      // The reply comes while later addresses are asked: it counts for its own.
      {"a late reply",
       {"--baud", "9600", "--address", "5", "--reply-delay", "0.2"},
       {"scan"},
       "baud=9600 parity=N protocol=68 address=5 mode=answer\n"},
  };
  for (const auto& c : cases) {
    CliHarness sim("TRX110", c.sim);
    ASSERT_TRUE(sim.Ready()) << c.name;
    const CliResult r = sim.Run("TRX110", c.cli);
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << c.name;
    QueriedAddresses(ReceivedBytes(sim));
  }
}

TEST(CliScan, ASilentModuleEndsWithStatusOneWithinTheStatedTime) {
  // The quick scan: the full one takes more than a minute (see the README).
  CliHarness sim("TRX110", {"--baud", "9600", "--silent"});
  ASSERT_TRUE(sim.Ready());
  const auto start = std::chrono::steady_clock::now();
  const CliResult r = sim.Run("TRX110", {"scan", "--quick"});
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("no module answered"), std::string::npos) << r.err;
  EXPECT_LT(took, std::chrono::seconds(8));  // the figure the help text states
  // Four rates, the addresses 0 and 1 at each.
  EXPECT_EQ(QueriedAddresses(ReceivedBytes(sim)), (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1}));
}

TEST(CliScan, RefusesBadRequestsBeforeOpeningThePort) {
  CliHarness sim("TRX110", {"--baud", "9600"});
  ASSERT_TRUE(sim.Ready());
  const std::vector<std::vector<std::string>> refused = {{"scan", "--frobnicate"},
                                                         {"scan", "9600"},
                                                         {"scan", "--reply-wait", "-1"},
                                                         {"scan", "--reply-wait"},
                                                         {"--port", "COMX", "scan"}};
  for (const auto& args : refused) {
    const CliResult r = sim.Run("TRX110", args);
    EXPECT_EQ(r.status, 2) << args.back() << ": " << r.err;
  }
  EXPECT_EQ(ReceivedBytes(sim), "");
  const CliResult gone = sim.Run("TRX110", {"--port", (sim.Root() / "nothing").string(), "scan"});
  EXPECT_EQ(gone.status, 3) << gone.err;
}

}  // namespace
}  // namespace orvane::test
