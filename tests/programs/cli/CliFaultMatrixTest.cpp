// orvane-cli against orvane-sim on a line with faults: each row a command and a fault, and
// what must be true of it — the exit status, the JSON result or error code, and what the
// module received. A result is a claim about the wire and the disk.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/CliHarness.h"
#include "support/Recordings.h"

namespace orvane::test {
namespace {

using Received = std::vector<std::string>;

struct FaultRow {
  const char* name;
  const char* model;
  std::vector<std::string> simOptions;
  std::vector<std::string> cliArgs;  // after --json
  int status;
  const char* code;    // the JSON error code; empty for success
  const char* result;  // the JSON result object (compared whole); empty for none
  std::function<void(const Received&)> wire;  // what the module received, checked
};

std::string Hex(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", b);
    out += (out.empty() ? "" : " ") + std::string(hex);
  }
  return out;
}

/// The text command `body` as the module receives it, with its checksum and CR LF.
std::string TextCommand(const std::string& body) {
  unsigned sum = 0;
  for (std::size_t i = 1; i < body.size(); ++i) sum ^= static_cast<unsigned char>(body[i]);
  char tail[6];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return HexOfText(body + tail);
}

const std::string kDeclinationQuery = Hex({0x68, 0x04, 0x00, 0x07, 0x0b});
const std::string kAngleQuery = Hex({0x68, 0x04, 0x00, 0x04, 0x08});
const std::string kSetDeclination5 = Hex({0x68, 0x06, 0x00, 0x06, 0x00, 0x50, 0x5c});

std::size_t Count(const Received& received, const std::string& message) {
  return static_cast<std::size_t>(std::count(received.begin(), received.end(), message));
}

const std::function<void(const Received&)> kAnything = [](const Received&) {};

const std::function<void(const Received&)> kNothing = [](const Received& r) {
  EXPECT_TRUE(r.empty()) << r.size() << " messages, the first " << r.front();
};

const std::function<void(const Received&)> kSetDeclinationOnce = [](const Received& r) {
  EXPECT_GE(Count(r, kSetDeclination5), 1u);
};

/// Sets, queries, calibration and samples under hang-up, silence and late answers.
std::vector<FaultRow> Rows() {
  const std::vector<std::string> hangUp = {"--silent", "--hangup-after", "1.5"};
  const std::vector<std::string> silent = {"--silent"};
  const std::vector<std::string> late = {"--reply-delay", "2"};
  const auto setAddressRepeated = [](const Received& r) {
    ASSERT_FALSE(r.empty());
    EXPECT_GE(Count(r, Hex({0x68, 0x05, 0x00, 0x0f, 0x05, 0x19})), 2u) << "the Set was not repeated";
  };
  return {
      // What used to be claimed wrongly.
      {"TextBaudWaitsForItsFollowUp", "VNX450_455", {"--protocol", "nmea"},
       {"--protocol", "nmea", "set-baud", "19200"}, 0, "",
       R"({"command":"set-baud","result":"acknowledged"})",
       [](const Received& r) {
         ASSERT_FALSE(r.empty());
         EXPECT_EQ(r.back(), TextCommand("#F33.6=1")) << "the follow-up never went out";
       }},
      {"WatchAutoOnlyListens", "TRX110", {}, {"--timeout", "2", "watch", "--auto", "--count", "1"},
       1, "no-answer", "", kNothing},
      {"ProbeHangUp", "TRX110", hangUp, {"probe"}, 3, "port-failed", "", kAnything},
      {"GetDeclinationHangUp", "TRX110", hangUp, {"get-declination"}, 3, "port-failed", "",
       kAnything},
      {"LateAnswerWithinTimeout", "TRX110", {"--reply-delay", "3.5"},
       {"--timeout", "10", "set-declination", "5"}, 0, "",
       R"({"command":"set-declination","result":"acknowledged"})", kSetDeclinationOnce},
      {"ProbeListensUpToTheTimeout", "TRX110", {"--reply-delay", "0.8"}, {"--timeout", "3", "probe"},
       0, "", R"({"address":0,"mode":"answer"})", kAnything},
      // The guards.
      {"SetAddressHangUp", "TRX110", hangUp, {"set-address", "5"}, 3, "port-failed", "", kAnything},
      {"SetAddressSilent", "TRX110", silent, {"--timeout", "1.5", "set-address", "5"}, 1,
       "no-answer", "", setAddressRepeated},
      {"SetAddressLate", "TRX110", late, {"--timeout", "6", "set-address", "5"}, 0, "",
       R"({"command":"set-address","result":"acknowledged"})", setAddressRepeated},
      {"GetInstallModeHangUp", "VNX520", hangUp, {"get-install-mode"}, 3, "port-failed", "",
       kAnything},
      {"GetInstallModeSilent", "VNX520", silent, {"--timeout", "1.5", "get-install-mode"}, 1,
       "no-answer", "", kAnything},
      {"GetInstallModeLate", "VNX520", late, {"--timeout", "6", "get-install-mode"}, 0, "",
       R"({"install_mode":0})", kAnything},
      {"SampleHangUp", "VNX520", hangUp, {"sample"}, 3, "port-failed", "", kAnything},
      // Not acknowledged by the module: on the wire is all that is promised.
      {"SampleSilent", "VNX520", silent, {"--timeout", "1.5", "sample"}, 0, "",
       R"({"command":"sample","result":"sent"})",
       [](const Received& r) { EXPECT_GE(Count(r, Hex({0x68, 0x04, 0x00, 0x45, 0x49})), 1u); }},
      {"SampleLate", "VNX520", late, {"--timeout", "6", "sample"}, 0, "", R"({"samples":1})",
       kAnything},
      {"CalibrateStopHangUp", "VNX520", hangUp, {"calibrate", "stop"}, 3, "port-failed", "",
       kAnything},
      {"CalibrateStopSilent", "VNX520", silent, {"--timeout", "1.5", "calibrate", "stop"}, 1,
       "no-answer", "", kAnything},
      {"CalibrateStopLate", "VNX520", late, {"--timeout", "6", "calibrate", "stop"}, 0, "", "",
       kAnything},
  };
}

void PrintTo(const FaultRow& row, std::ostream* os) { *os << row.name; }

class CliFaultMatrix : public ::testing::TestWithParam<FaultRow> {};

TEST_P(CliFaultMatrix, TheResultIsWhatHappened) {
  const FaultRow& row = GetParam();
  CliHarness sim(row.model, row.simOptions);
  ASSERT_TRUE(sim.Ready());
  std::vector<std::string> args{"--json"};
  args.insert(args.end(), row.cliArgs.begin(), row.cliArgs.end());
  const CliResult r = sim.Run(row.model, args);
  EXPECT_EQ(r.status, row.status) << r.out << r.err;
  if (*row.code) {
    const auto error = nlohmann::json::parse(r.err.substr(r.err.rfind("{\"error\"")), nullptr, false);
    ASSERT_FALSE(error.is_discarded()) << r.err;
    EXPECT_EQ(error["error"], row.code) << r.err;
    EXPECT_EQ(error["status"], row.status) << r.err;
  }
  if (*row.result) {
    EXPECT_EQ(nlohmann::json::parse(r.out, nullptr, false), nlohmann::json::parse(row.result))
        << r.out << r.err;
  }
  row.wire(sim.Received());
}

INSTANTIATE_TEST_SUITE_P(Rows, CliFaultMatrix, ::testing::ValuesIn(Rows()),
                         [](const auto& row) { return std::string(row.param.name); });

// The adapter pulled during watch: the words say which port, what happened and what to do,
// and name no Windows call.
TEST(CliFaults, APulledAdapterIsToldInPlainWords) {
  CliHarness sim("TRX110", {"--attitude", "1,2,3", "--hangup-after", "1.5"});
  ASSERT_TRUE(sim.Ready());
  const CliResult r = sim.Run("TRX110", {"watch", "--seconds", "30"});
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("COM7 (/dev/pts/"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the adapter was unplugged or stopped answering"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("plug it in and run again"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("ReadFile"), std::string::npos) << r.err;
}

// A noisy line flips bytes of what the module sends, the address byte included: the tool
// reports the truth or nothing, never a value or an address the module did not send.
TEST(CliFaults, ANoisyLineGivesTheTruthOrNoAnswerToProbes) {
  int truths = 0;
  for (int seed = 1; seed <= 20; ++seed) {
    CliHarness sim("TRX110", {"--frequency", "3", "--garble", "0.02", "--seed", std::to_string(seed)});
    ASSERT_TRUE(sim.Ready());
    const CliResult r = sim.Run("TRX110", {"--timeout", "3", "probe"});
    if (r.status == 1) continue;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "mode=auto address=0\n") << "seed " << seed;
    truths += r.out == "mode=auto address=0\n";
  }
  EXPECT_GE(truths, 10) << "the line is too noisy to show anything";
}

TEST(CliFaults, ANoisyLineGivesTheTruthOrNoAnswerToDeclinationReads) {
  int truths = 0;
  for (int seed = 1; seed <= 20; ++seed) {
    CliHarness sim("TRX110", {"--declination", "-5.7", "--garble", "0.03", "--seed", std::to_string(seed)});
    ASSERT_TRUE(sim.Ready());
    const CliResult r = sim.Run("TRX110", {"--timeout", "3", "get-declination"});
    if (r.status == 1) continue;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "-5.70\n") << "seed " << seed;
    truths += r.out == "-5.70\n";
  }
  EXPECT_GE(truths, 10) << "the line is too noisy to show anything";
}

// A recording that the disk refuses part of: the rows reported are the rows in the file.
TEST(CliFaults, ARecordingUnderAFileSizeLimitReportsTheRowsWritten) {
  CliHarness sim("TRX110", {"--attitude", "10,20,30"});
  ASSERT_TRUE(sim.Ready());
  const auto folder = sim.Root() / "rec";
  std::filesystem::create_directories(folder);
  // Room for the header and the first block (~5 s of rows at 20 Hz), not for the rest.
  const CliResult r = sim.RunWithFileSizeLimit(
      "TRX110", {"--json", "record", folder.string(), "--seconds", "7", "--rate", "20"}, 3500);
  EXPECT_EQ(r.status, 5) << r.err;
  const auto error = nlohmann::json::parse(r.err.substr(r.err.rfind("{\"error\"")), nullptr, false);
  ASSERT_FALSE(error.is_discarded()) << r.err;
  EXPECT_EQ(error["error"], "record-failed");
  const FolderRecordings written = ReadRecordings(folder);
  const std::string message = error["message"];
  const std::string claim = std::to_string(written.values.size()) + " of ";
  EXPECT_NE(message.find(claim), std::string::npos) << message << " but the folder holds "
                                                    << written.values.size() << " rows";
  EXPECT_GT(written.values.size(), 0u);
  EXPECT_EQ(written.malformed, 0);
}

}  // namespace
}  // namespace orvane::test
