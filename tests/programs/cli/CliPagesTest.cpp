// The page commands of orvane-cli, run as the built program against the simulated module:
// what each model's page offers is sent and acknowledged, what it lacks or hides is refused
// with status 2 before the port is opened.

#include <gtest/gtest.h>

#include <algorithm>

#include "support/CliHarness.h"
#include "core/pages/PageFixture.h"

namespace orvane::test {
namespace {

// One command of a scenario: the arguments given to orvane-cli, the exit status it must end with,
// the hex frames the module must receive for it, and optionally a line it must print.
struct Step {
  std::vector<std::string> args;
  // Status 2 marks a refusal. For such a step RunSteps checks that standard error is not empty and
  // that the module received nothing, and ignores `sends`.
  int status;
  std::vector<std::string> sends;  // the page's messages the module gets (hex), besides the
                                   // probe's declination query and the polling
  std::string out = {};            // a line expected on standard output
};

/// The page's messages among those received after the first `from`.
std::vector<std::string> PageMessages(const std::vector<std::string>& received, std::size_t from) {
  // Only frames at index `from` or later count, so each step sees just the traffic after its own
  // command started. Order and repeats are kept.
  std::vector<std::string> out;
  for (std::size_t i = from; i < received.size(); ++i)
    if (received[i] != "68 04 00 07 0b" && received[i] != "68 04 00 04 08") out.push_back(received[i]);
  return out;
}

// Checks membership only, so a frame that arrives twice still matches a single expected entry.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Converts a text-protocol line, through Text and HexOfText, into the hex form that Received()
// reports, so text-protocol steps can list their frames beside binary ones.
std::string TextHex(const std::string& body) { return HexOfText(Text(body)); }

void RunSteps(const std::string& model, const std::vector<Step>& steps) {
  // One simulator serves every step of the scenario, so module state carries from step to step.
  // For example, get-install-mode reads 0 before set-install-mode 1 and reads 1 after it.
  CliHarness h(model);
  ASSERT_TRUE(h.Ready()) << "orvane-sim did not register its port";
  for (const Step& s : steps) {
    std::string command;
    for (const auto& a : s.args) command += a + " ";
    SCOPED_TRACE(model + ": " + command);
    // The count of frames seen before the command runs. Both the refusal check and PageMessages
    // compare against this count.
    const std::size_t before = h.Received().size();
    const CliResult r = h.Run(model, s.args);
    EXPECT_EQ(r.status, s.status) << r.err;
    // An empty `out` means no output check. The expected text must be followed by a newline in the
    // output, so "samples=1" cannot match "samples=12".
    if (!s.out.empty()) {
      EXPECT_NE(r.out.find(s.out + "\n"), std::string::npos) << r.out;
    }
    if (s.status == 2) {
      EXPECT_FALSE(r.err.empty());
      // Checked as soon as Run returns. A refused command must not have opened the port at all, so
      // not even the probe frames may appear.
      EXPECT_EQ(h.Received().size(), before) << "something was sent";
      continue;
    }
    std::vector<std::string> got;
    // Polls the received frames every 10 ms, at most 2000 times (about 20 s), and stops as soon as
    // every expected frame has arrived.
    for (int i = 0; i < 2000; ++i) {
      got = PageMessages(h.Received(), before);
      // When `sends` is empty, all_of is true at once, so the loop ends on its first pass.
      if (std::all_of(s.sends.begin(), s.sends.end(), [&](const auto& m) { return Has(got, m); })) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Checks in both directions: every expected frame arrived, and nothing outside the list did.
    // Together they make the page traffic match `sends` as a set.
    for (const auto& m : s.sends) EXPECT_TRUE(Has(got, m)) << "not sent: " << m;
    for (const auto& m : got) EXPECT_TRUE(Has(s.sends, m)) << "sent too: " << m;
  }
}

// The sample and calibrate-stop steps check printed results as well as frames. The refused
// commands include page entries this model lacks and extra or unknown arguments.
TEST(CliPagesTest, SamplingModelOffersInstallReadbackSamplesAndStop) {
  RunSteps("VNX520", {
      {{"get-install-mode"}, 0, {"68 04 00 41 45"}, "install-mode=0"},
      {{"set-install-mode", "1"}, 0, {"68 05 00 2a 01 30"}},
      {{"get-install-mode"}, 0, {"68 04 00 41 45"}, "install-mode=1"},
      {{"calibration-mode", "manual"}, 0, {"68 04 00 43 47"}},
      {{"calibrate", "start"}, 0, {"68 04 00 08 0c"}},
      {{"sample"}, 0, {"68 04 00 45 49"}, "samples=1"},
      {{"calibrate", "stop"}, 0, {"68 04 00 09 0d"}, "x=64 y=61 z=57"},
      {{"calibrate", "save"}, 0, {"68 04 00 0a 0e"}},
      {{"set-threshold", "3"}, 2, {}},
      {{"set-work-mode", "1"}, 2, {}},
      {{"calibrate", "clear"}, 2, {}},
      {{"calibrate", "default"}, 2, {}},
      {{"calibrate", "start", "--mode", "horizontal"}, 2, {}},
      {{"calibration-mode", "fast"}, 2, {}},
      {{"get-install-mode", "now"}, 2, {}},
  });
}

// The numeric checks show the typed threshold: 12.7 is accepted, while 300 and "abc" are refused.
// For work mode, 2 is accepted and 3 is refused.
TEST(CliPagesTest, Vnx660TakesATypedThresholdAndWorkModeAndRefusesTheRest) {
  RunSteps("VNX660_665", {
      {{"set-threshold", "12.7"}, 0, {"68 05 00 50 0c 61"}},
      {{"set-threshold", "300"}, 2, {}},
      {{"set-threshold", "abc"}, 2, {}},
      {{"set-work-mode", "2"}, 0, {"68 05 00 10 02 17"}},
      {{"set-work-mode", "3"}, 2, {}},
      {{"calibrate", "start", "--mode", "horizontal"}, 0, {"68 04 00 41 45"}},
      {{"calibrate", "save"}, 0, {"68 04 00 51 55"}},
      {{"calibrate", "start", "--mode", "up"}, 2, {}},
      {{"calibrate", "stop"}, 2, {}},
      {{"calibrate", "clear"}, 2, {}},
      {{"set-install-mode", "0"}, 2, {}},
      {{"get-install-mode"}, 2, {}},
      {{"calibration-mode", "auto"}, 2, {}},
      {{"sample"}, 2, {}},
  });
}

// The refusals of clear and default without --yes come before the --yes runs. The text-protocol
// set-install-mode must produce both listed lines and nothing else.
TEST(CliPagesTest, StandardPageWithEveryControlInBothProtocols) {
  RunSteps("VNX440_445", {
      {{"set-threshold", "4"}, 0, {"68 05 00 50 04 59"}},
      {{"set-install-mode", "1"}, 0, {"68 05 00 2a 01 30"}},
      {{"calibrate", "start", "--mode", "down"}, 0, {"68 04 00 43 47"}},
      {{"calibrate", "save", "--mode", "down"}, 0, {"68 04 00 53 57"}},
      {{"calibrate", "clear"}, 2, {}},  // erases the calibration: only with --yes
      {{"calibrate", "default"}, 2, {}},
      {{"calibrate", "clear", "--yes"}, 0, {"68 04 00 5a 5e"}},
      {{"calibrate", "default", "--yes"}, 0, {"68 05 00 0e aa bd"}},
      {{"calibrate", "start"}, 0, {"68 04 00 41 45"}},
      {{"set-threshold", "10"}, 2, {}},
      {{"calibrate", "stop"}, 2, {}},
      {{"calibrate", "clear", "--mode", "up"}, 2, {}},
      {{"get-install-mode"}, 2, {}},
      {{"set-work-mode", "0"}, 2, {}},
      {{"sample"}, 2, {}},
      {{"--protocol", "nmea", "set-install-mode", "1"}, 0,
       {TextHex("$PSILSET,S,2"), TextHex("#F33.6=1")}},
      {{"--protocol", "nmea", "calibrate", "start", "--mode", "up"}, 0, {TextHex("#F33.4=1")}},
      {{"--protocol", "nmea", "calibrate", "save"}, 0, {TextHex("#F2FE.2=1")}},
      {{"--protocol", "nmea", "set-threshold", "4"}, 2, {}},
      {{"--protocol", "nmea", "calibrate", "clear"}, 2, {}},
      {{"--protocol", "nmea", "calibrate", "default"}, 2, {}},
  });
}

TEST(CliPagesTest, StandardPageOffersOnlyWhatTheModelShows) {
  RunSteps("VNX510", {
      {{"set-install-mode", "0"}, 0, {"68 05 00 2a 00 2f"}},
      {{"calibrate", "start", "--mode", "up"}, 0, {"68 04 00 42 46"}},
      {{"calibrate", "default", "--yes"}, 0, {"68 05 00 0e aa bd"}},
      {{"calibrate", "start"}, 0, {"68 04 00 08 0c"}},
      {{"set-threshold", "1"}, 2, {}},
      {{"calibrate", "start", "--mode", "down"}, 2, {}},
      {{"calibrate", "clear"}, 2, {}},
  });
  // A second scenario with a fresh simulator and model. It shares nothing with the VNX510 run
  // above.
  RunSteps("TRX110", {
      {{"calibrate", "start"}, 0, {"68 04 00 08 0c"}},
      {{"--protocol", "nmea", "calibrate", "save"}, 0, {TextHex("#F2FE.2=1")}},
      {{"set-install-mode", "0"}, 2, {}},
      {{"set-threshold", "0"}, 2, {}},
      {{"calibrate", "save", "--mode", "up"}, 2, {}},
      {{"calibrate", "default"}, 2, {}},
  });
}

TEST(CliPagesTest, AnUnansweredCommandEndsWithStatus1) {
  CliHarness h("VNX520", {"--silent"});
  ASSERT_TRUE(h.Ready());
  const CliResult r = h.Run("VNX520", {"--timeout", "1", "calibrate", "start"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("no acknowledgement"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace orvane::test
