// orvane-cli --json against orvane-sim: each command's result parses and carries its
// documented fields; a failure is one error object on standard error.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "support/CliHarness.h"

namespace orvane::test {
namespace {

using nlohmann::json;

/// Each line of `text` as JSON; a line that does not parse fails the test.
std::vector<json> JsonLines(const std::string& text) {
  // Parsing with exceptions off turns a bad line into a discarded value; the expectation records
  // the failure, and that line is left out of the result.
  std::vector<json> objects;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const json object = json::parse(line, nullptr, false);
    EXPECT_FALSE(object.is_discarded()) << "not JSON: " << line;
    if (!object.is_discarded()) objects.push_back(object);
  }
  return objects;
}

/// The one object of a result.
json OneObject(const CliResult& r) {
  const auto objects = JsonLines(r.out);
  EXPECT_EQ(objects.size(), 1u) << r.out;
  // With no parsed line, an empty object is returned, and the size expectation has already failed.
  return objects.empty() ? json::object() : objects.front();
}

bool IsIsoTime(const json& value) {
  // regex_match requires the whole string to match: UTC with exactly three fractional digits and a
  // trailing Z.
  static const std::regex kIso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  return value.is_string() && std::regex_match(value.get<std::string>(), kIso);
}

TEST(CliJson, TheSettingsCommandsOfAnAnsweringModule) {
  CliHarness sim("TRX110", {"--declination", "-3.5"});
  ASSERT_TRUE(sim.Ready());

  // The machine's own ports are listed too: find the module's.
  const auto ports = JsonLines(sim.Run("TRX110", {"--json", "ports"}).out);
  // The list can also hold the machine's own ports, so the module's entry is looked up by name and
  // not by position.
  const auto com7 = std::find_if(ports.begin(), ports.end(),
                                 [](const json& p) { return p["port"] == "COM7"; });
  ASSERT_NE(com7, ports.end());
  EXPECT_EQ((*com7)["device"].get<std::string>().rfind("/dev/pts/", 0), 0u) << *com7;

  // --json placed after the command is accepted as well.
  const json probe = OneObject(sim.Run("TRX110", {"probe", "--json"}));
  EXPECT_EQ(probe, json({{"mode", "answer"}, {"address", 0}}));

  const json declination = OneObject(sim.Run("TRX110", {"--json", "get-declination"}));
  EXPECT_DOUBLE_EQ(declination["declination"].get<double>(), -3.5);

  // The "--" keeps -7.25 from being read as an option.
  const json set = OneObject(sim.Run("TRX110", {"--json", "set-declination", "--", "-7.25"}));
  EXPECT_EQ(set, json({{"command", "set-declination"}, {"result", "acknowledged"}}));

  const CliResult watch = sim.Run("TRX110", {"--json", "watch", "--count", "3", "--rate", "20"});
  ASSERT_EQ(watch.status, 0) << watch.err;
  const auto readings = JsonLines(watch.out);
  ASSERT_EQ(readings.size(), 3u) << watch.out;
  for (const json& r : readings) {
    EXPECT_TRUE(IsIsoTime(r["time"])) << r;
    for (const char* angle : {"roll", "pitch", "yaw"}) EXPECT_TRUE(r[angle].is_number()) << r;
    // TRX110 readings have no alarm key at all; the key is not just set to false.
    EXPECT_FALSE(r.contains("alarm")) << "this model sends no status byte: " << r;
  }
  // A successful run in JSON mode writes nothing to standard error.
  EXPECT_TRUE(watch.err.empty()) << watch.err;
}

TEST(CliJson, ReadingsCarryTheStatusFlagsOfModelsThatSendThem) {
  // This model sends status flags; the simulator sets the alarm and work mode 2, and each JSON
  // reading must report them back.
  CliHarness sim("VNX440_445", {"--frequency", "3", "--alarm", "--work-mode", "2",
                                "--attitude", "1.5,-2.25,359.9"});
  ASSERT_TRUE(sim.Ready());
  const CliResult r = sim.Run("VNX440_445", {"--json", "watch", "--count", "2", "--auto"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const json& reading : JsonLines(r.out)) {
    EXPECT_EQ(reading["alarm"], true) << reading;
    EXPECT_EQ(reading["work_mode"], 2) << reading;
    EXPECT_EQ(reading["gyro_over_range"], false) << reading;
    EXPECT_DOUBLE_EQ(reading["pitch"].get<double>(), 1.5);
    EXPECT_DOUBLE_EQ(reading["yaw"].get<double>(), 359.9);
  }
}

TEST(CliJson, PageCommandsAndARecording) {
  CliHarness sim("VNX520");
  ASSERT_TRUE(sim.Ready());
  // These run in this order against one simulator; a command the module acknowledges reports
  // "acknowledged", and one only written to the line reports "sent".
  EXPECT_EQ(OneObject(sim.Run("VNX520", {"--json", "get-install-mode"})),
            json({{"install_mode", 0}}));
  EXPECT_EQ(OneObject(sim.Run("VNX520", {"--json", "calibration-mode", "manual"})),
            json({{"command", "calibration-mode"}, {"result", "sent"}}));
  EXPECT_EQ(OneObject(sim.Run("VNX520", {"--json", "calibrate", "start"})),
            json({{"command", "calibrate"}, {"result", "acknowledged"}}));
  EXPECT_EQ(OneObject(sim.Run("VNX520", {"--json", "sample"})), json({{"samples", 1}}));
  EXPECT_EQ(OneObject(sim.Run("VNX520", {"--json", "calibrate", "stop"})),
            json({{"x", 64}, {"y", 61}, {"z", 57}}));

  // The recording goes straight into the harness root folder, which already exists.
  const CliResult record = sim.Run(
      "VNX520", {"--json", "record", sim.Root().string(), "--seconds", "1", "--rate", "20"});
  ASSERT_EQ(record.status, 0) << record.err;
  const json result = OneObject(record);
  const std::string file = result["file"];
  EXPECT_TRUE(std::filesystem::exists(file)) << file;
  const std::string rows = ReadWholeFile(file);
  // One header line, then one line per row reported.
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), result["rows"].get<long>() + 1) << result;
  EXPECT_GT(result["rows"].get<long>(), 0);
  EXPECT_TRUE(record.err.empty()) << "progress lines are for people: " << record.err;
}

TEST(CliJson, AFailureIsOneErrorObjectWithAStableCode) {
  // The module never replies, so a probe with a good port ends in no-answer, while each refusal
  // happens before any reply is needed.
  CliHarness sim("TRX110", {"--silent"});
  ASSERT_TRUE(sim.Ready());
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string code;
  };
  const Case cases[] = {
      {{"--json", "--timeout", "1", "probe"}, 1, "no-answer"},
      {{"--json", "--port", "COM99", "probe"}, 3, "port-failed"},
      {{"--json", "--port", "/dev/no-such-adapter", "probe"}, 3, "port-failed"},
      {{"--json", "set-declination", "120"}, 2, "refused"},
      {{"--json", "--frob", "probe"}, 2, "usage"},
      {{"--json", "watch", "--count", "x"}, 2, "bad-value"},
  };
  for (const Case& c : cases) {
    const CliResult r = sim.Run("TRX110", c.args);
    // c.args[1] is the first argument after --json, which names the case.
    EXPECT_EQ(r.status, c.status) << c.args[1] << "\n" << r.err;
    // On failure standard output stays empty and standard error holds exactly one error object
    // with code, status and message.
    EXPECT_TRUE(r.out.empty()) << r.out;
    const auto errors = JsonLines(r.err);
    ASSERT_EQ(errors.size(), 1u) << r.err;
    EXPECT_EQ(errors[0]["error"], c.code) << errors[0];
    EXPECT_EQ(errors[0]["status"], c.status) << errors[0];
    EXPECT_FALSE(errors[0]["message"].get<std::string>().empty()) << errors[0];
  }
  // A device given by its path is named by that path, not by a made-up port number.
  const auto missing = JsonLines(sim.Run("TRX110", {"--json", "--port", "/dev/no-such-adapter", "probe"}).err);
  ASSERT_EQ(missing.size(), 1u);
  const std::string message = missing[0]["message"];
  EXPECT_NE(message.find("/dev/no-such-adapter: the device does not exist"), std::string::npos) << message;
  EXPECT_EQ(message.find("COM"), std::string::npos) << message;
}

TEST(CliJson, TrafficLinesCarryTheirTime) {
  CliHarness sim("TRX110");
  ASSERT_TRUE(sim.Ready());
  // With --traffic, each line sent or received is logged on standard error as time, direction and
  // hex bytes.
  const CliResult text = sim.Run("TRX110", {"--traffic", "probe"});
  ASSERT_EQ(text.status, 0) << text.err;
  static const std::regex kLine(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z (Tx|Rx): [0-9a-f ]+)");
  std::istringstream lines(text.err);
  int count = 0;
  // count is incremented for every line read, including those that fail the regex.
  for (std::string line; std::getline(lines, line); ++count)
    EXPECT_TRUE(std::regex_match(line, kLine)) << line;
  EXPECT_GE(count, 2) << "the query and its reply: " << text.err;

  // In JSON mode each traffic line becomes an object; the tool speaks first, so the first one is
  // its query.
  const CliResult asJson = sim.Run("TRX110", {"--traffic", "--json", "probe"});
  const auto traffic = JsonLines(asJson.err);
  ASSERT_GE(traffic.size(), 2u) << asJson.err;
  EXPECT_EQ(traffic[0]["direction"], "Tx");
  EXPECT_TRUE(IsIsoTime(traffic[0]["time"])) << traffic[0];
  EXPECT_EQ(traffic[0]["data"].get<std::string>().rfind("68 04 00", 0), 0u) << traffic[0];
}

}  // namespace
}  // namespace orvane::test
