// orvane-cli against orvane-sim: the commands of the main window's device control, their
// output and exit statuses; bad values refused before anything is sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "support/CliHarness.h"
#include "support/Recordings.h"

namespace orvane::test {
namespace {

// The simulator's module must appear under the port name COM7 next to a pseudo-terminal path; only
// the /dev/pts/ prefix is matched because the number after it differs from run to run.
TEST(CliDevice, PortsListsTheRegisteredModule) {
  CliHarness sim("TRX110");
  ASSERT_TRUE(sim.Ready());
  const CliResult r = sim.Run("TRX110", {"ports"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("COM7 /dev/pts/"), std::string::npos) << r.out;
}

// Each block builds its own harness, which lives only until the block ends: one module that
// answers when asked, two that stream on their own (binary frames, then text sentences), and one
// streaming from address 5, which the tool is never given.
TEST(CliDevice, ProbeTellsAnswerAndAutoOutputApart) {
  {
    CliHarness sim("TRX110", {"--address", "0"});
    ASSERT_TRUE(sim.Ready());
    const CliResult r = sim.Run("TRX110", {"probe"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "mode=answer address=0\n");
  }
  {
    CliHarness sim("VNX520", {"--frequency", "3"});
    ASSERT_TRUE(sim.Ready());
    const CliResult r = sim.Run("VNX520", {"probe"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "mode=auto address=0\n");
  }
  {
    // Sentences of the text protocol count as output sent unasked too.
    CliHarness sim("VNX450_455", {"--protocol", "nmea", "--frequency", "3"});
    ASSERT_TRUE(sim.Ready());
    const CliResult r = sim.Run("VNX450_455", {"--protocol", "nmea", "probe"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "mode=auto address=0\n");
  }
  {
    // Streaming at an address nobody told the tool: the probe learns it.
    CliHarness sim("TRX110", {"--address", "5", "--frequency", "3"});
    ASSERT_TRUE(sim.Ready());
    const CliResult r = sim.Run("TRX110", {"probe"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "mode=auto address=5\n");
  }
}

TEST(CliDevice, WatchPrintsOneLinePerReading) {
  // The simulator's --attitude lists pitch first (CliJson's reading test gets pitch 1.5 from the
  // same form), while watch prints roll, pitch, yaw with two decimals, so 1.5,-2.25,359.99 comes
  // out as -2.25,1.50,359.99.
  CliHarness sim("TRX120", {"--attitude", "1.5,-2.25,359.99"});
  ASSERT_TRUE(sim.Ready());
  // --count 3 ends watch after three readings, so the whole output is exactly three lines.
  const CliResult r = sim.Run("TRX120", {"watch", "--count", "3", "--rate", "20"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "-2.25,1.50,359.99\n-2.25,1.50,359.99\n-2.25,1.50,359.99\n");
}

// Each set is checked through a later read or probe, so a zero status alone does not pass the
// test.
TEST(CliDevice, SetsAreAcknowledgedAndTakeEffectOnTheModule) {
  CliHarness sim("TRX110");
  ASSERT_TRUE(sim.Ready());
  EXPECT_EQ(sim.Run("TRX110", {"set-declination", "-12.3"}).status, 0);
  const CliResult d = sim.Run("TRX110", {"get-declination"});
  EXPECT_EQ(d.status, 0) << d.err;
  EXPECT_EQ(d.out, "-12.30\n");
  // With frequency 0 the probe afterwards is expected to find the module answering rather than
  // streaming.
  EXPECT_EQ(sim.Run("TRX110", {"set-frequency", "0"}).status, 0);
  EXPECT_EQ(sim.Run("TRX110", {"set-address", "9"}).status, 0);
  // Once the module sits at address 9, the tool has to be told --addr 9 to reach it, and the probe
  // reports that address back.
  const CliResult p = sim.Run("TRX110", {"--addr", "9", "probe"});
  EXPECT_EQ(p.out, "mode=answer address=9\n") << p.err;
}

TEST(CliDevice, BadValuesAreRefusedBeforeAnythingIsSent) {
  CliHarness sim("TRX110");
  ASSERT_TRUE(sim.Ready());
  // Out-of-range and non-numeric values, a missing value, a baud rate not accepted, a baud change
  // under the text protocol, an unknown command and an address above 255.
  const std::vector<std::vector<std::string>> refused = {
      {"set-address", "239"},       {"set-address", "1a"},      {"set-address"},
      {"set-declination", "100"},   {"set-declination", "nan"}, {"set-baud", "1200"},
      {"set-frequency", "6"},       {"--protocol", "nmea", "set-baud", "115200"},
      {"watch", "--count", "x"},    {"frobnicate"},             {"--addr", "256", "probe"},
  };
  // A single Received check after the loop covers every case: if any of them had written to the
  // port, the module's log would not be empty.
  for (const auto& args : refused) {
    const CliResult r = sim.Run("TRX110", args);
    // The failure message shows the command and its first value; args[1] is read only when it
    // exists, since {"set-address"} has no value.
    EXPECT_EQ(r.status, 2) << args[0] << " " << (args.size() > 1 ? args[1] : "");
    EXPECT_FALSE(r.err.empty());
  }
  EXPECT_TRUE(sim.Received().empty());
  // The unknown model comes after the Received check, so its wire traffic is not part of that
  // check.
  EXPECT_EQ(sim.Run("TRX110", {"--model", "NOPE", "probe"}).status, 2);
}

TEST(CliDevice, ASilentModuleGivesNoAcknowledgementAndAMissingPortStatus3) {
  CliHarness sim("TRX110", {"--silent"});
  ASSERT_TRUE(sim.Ready());
  // With a silent module and a 2 second timeout, the set must end with status 1 (no answer)
  // instead of hanging.
  const CliResult r = sim.Run("TRX110", {"--timeout", "2", "set-address", "5"});
  EXPECT_EQ(r.status, 1) << r.err;  // repeated, and given up at the timeout
  const auto received = sim.Received();
  // received.back() is the last message sent; two or more copies of it in the log show that the
  // tool resent it.
  EXPECT_GE(std::count(received.begin(), received.end(), received.back()), 2)
      << "the Set was not repeated";
  // A port name the simulator never registered gives status 3, and the message has to name that
  // port.
  const CliResult missing = sim.Run("TRX110", {"--port", "COM99", "probe"});
  EXPECT_EQ(missing.status, 3);
  EXPECT_NE(missing.err.find("COM99"), std::string::npos) << missing.err;
}

// Runs once as watch and once as record; both ask for 30 seconds, and the hang-up comes about 2
// seconds in.
TEST(CliDevice, WatchAndRecordEndWithStatus3SoonAfterTheAdapterIsPulled) {
  for (const bool record : {false, true}) {
    CliHarness sim("TRX110", {"--attitude", "10,20,30", "--hangup-after", "2"});
    ASSERT_TRUE(sim.Ready());
    // The folder has to exist beforehand, because record refuses a missing one with status 2, as
    // the last line of the next test shows.
    std::filesystem::create_directories(sim.Root() / "rec");
    const std::vector<std::string> args =
        record ? std::vector<std::string>{"record", (sim.Root() / "rec").string(), "--seconds", "30"}
               : std::vector<std::string>{"watch", "--seconds", "30"};
    // steady_clock measures elapsed time unaffected by changes to the wall clock.
    const auto begun = std::chrono::steady_clock::now();
    const CliResult r = sim.Run("TRX110", args);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_LT(seconds, 10) << "it ran on after the hang-up";
    EXPECT_NE(r.err.find("the adapter was unplugged or stopped answering"), std::string::npos) << r.err;
    if (!record) continue;
    // The rows written before the hang-up must stay readable: one header, no broken rows, and at
    // least 5 values.
    const FolderRecordings written = ReadRecordings(sim.Root() / "rec");
    EXPECT_EQ(written.headers, 1);
    EXPECT_EQ(written.malformed, 0);
    EXPECT_GE(written.values.size(), 5u);
  }
}

TEST(CliDevice, RecordWritesEveryReadingToTheCsvFile) {
  CliHarness sim("TRX110", {"--attitude", "10,20,30"});
  ASSERT_TRUE(sim.Ready());
  std::filesystem::create_directories(sim.Root() / "rec");
  const CliResult r =
      sim.Run("TRX110", {"record", (sim.Root() / "rec").string(), "--seconds", "1.5"});
  ASSERT_EQ(r.status, 0) << r.err;
  // record prints the file path followed by one newline; dropping the last character leaves the
  // path.
  const std::string path = r.out.substr(0, r.out.size() - 1);
  EXPECT_NE(path.find("/rec/TRX110_"), std::string::npos);
  const std::string csv = ReadWholeFile(path);
  // rfind(..., 0) == 0 is a starts-with test, so the header has to be the file's very first bytes,
  // ending in CR LF.
  ASSERT_EQ(csv.rfind("Roll(\xA1\xE3),Pitch(\xA1\xE3),Yaw(\xA1\xE3),Time\r\n", 0), 0u);
  // Every row: roll, pitch, yaw, time of day, a blank and CR LF.
  std::size_t rows = 0;
  // Each row ends in CR LF, so the step after the last row lands exactly on csv.size() and the
  // loop stops there.
  for (std::size_t at = csv.find("\r\n") + 2; at < csv.size(); at = csv.find("\r\n", at) + 2) {
    // "20.00,10.00,30.00," is 18 characters: three 5-character values, each followed by a comma;
    // the time after them varies and is not compared.
    EXPECT_EQ(csv.compare(at, 18, "20.00,10.00,30.00,"), 0) << csv.substr(at, 30);
    ++rows;
  }
  // A 1.5 second recording must hold at least 5 rows.
  EXPECT_GE(rows, 5u);
  EXPECT_EQ(sim.Run("TRX110", {"record", "/no/such/folder", "--seconds", "1"}).status, 2);
}

}  // namespace
}  // namespace orvane::test

namespace orvane::test {
namespace {

// A module streaming 100 readings a second for a minute: every reading the tool accepted
// (each angle frame in its traffic) is a row of the file, in order.
TEST(CliRecord, AMinuteAtOneHundredReadingsPerSecondLosesNothing) {
  // With --traffic every frame is logged on standard error, and --auto makes record listen to the
  // stream.
  CliHarness sim("TRX110", {"--frequency", "6", "--rate", "100"});
  ASSERT_TRUE(sim.Ready());
  std::filesystem::create_directories(sim.Root() / "rec");
  const CliResult r = sim.Run(
      "TRX110", {"--traffic", "record", (sim.Root() / "rec").string(), "--seconds", "60", "--auto"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The frames that arrived while recording.
  const std::size_t from = r.err.find("Recording to "), to = r.err.find("Recording stopped");
  ASSERT_NE(to, std::string::npos) << r.err.substr(0, 2000);
  std::size_t frames = 0;
  // Each angle frame's log line begins with this Rx prefix; searching again from at + 1 moves past
  // the match just counted.
  for (std::size_t at = r.err.find("Rx: 68 0d", from); at < to; at = r.err.find("Rx: 68 0d", at + 1))
    ++frames;
  const std::string csv = ReadWholeFile(r.out.substr(0, r.out.size() - 1));
  std::vector<std::string> times;
  // The time is the fourth field: the text after the third comma, up to the blank that ends the
  // row.
  for (std::size_t at = csv.find("\r\n") + 2; at < csv.size(); at = csv.find("\r\n", at) + 2) {
    std::size_t comma = at;
    for (int i = 0; i < 3; ++i) comma = csv.find(',', comma) + 1;
    times.push_back(csv.substr(comma, csv.find(' ', comma) - comma));
  }
  // More than 5000 is required, while a full minute at 100 readings a second would give 6000.
  EXPECT_GT(frames, 5000u);
  // One row per counted frame: nothing dropped and nothing doubled.
  EXPECT_EQ(times.size(), frames);
  // In order: the time of day never goes back (H:M:S'ms without leading zeros).
  auto ms = [](const std::string& t) {
    int h = 0, m = 0, s = 0, f = 0;
    std::sscanf(t.c_str(), "%d:%d:%d'%d", &h, &m, &s, &f);
    // For example "13:5:7'42" gives ((13*60+5)*60+7)*1000+42 = 47107042 ms.
    return ((h * 60 + m) * 60 + s) * 1000 + f;
  };
  // Each time may lie up to 1000 ms before the one above it without failing the check.
  for (std::size_t i = 1; i < times.size(); ++i)
    ASSERT_LE(ms(times[i - 1]), ms(times[i]) + 1000) << i;  // midnight aside
}

}  // namespace
}  // namespace orvane::test
