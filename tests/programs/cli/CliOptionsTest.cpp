// The command line of orvane-cli: what each form parses to, or the error it gives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliOptions.h"

namespace orvane::cli {
namespace {

ParsedCommandLine Parse(std::vector<std::string> args) {
  // The program name goes in as argv[0], as a real command line would have it; the c_str pointers
  // stay valid because args outlives the call.
  args.insert(args.begin(), "orvane-cli");
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// One accepted command line with its expected parse; COM1 and 9600 are the values the parser gives
// when no port or baud is set.
struct Accepted {
  std::vector<std::string> args;
  std::string command, port;
  std::vector<std::string> words;
  std::string countValue;  // --count's value, "" when not given
  bool json, autoFlag;
  int baud;
};

TEST(CliOptions, CommandLinesThatParse) {
  const Accepted cases[] = {
      {{"--port", "COM3", "probe"}, "probe", "COM3", {}, "", false, false, 9600},
      {{"--port=COM3", "--baud=38400", "probe"}, "probe", "COM3", {}, "", false, false, 38400},
      // Options of the program may follow the command, and the last value given wins.
      {{"watch", "--count=5", "--port", "/dev/ttyUSB0", "--json", "--auto"},
       "watch", "/dev/ttyUSB0", {}, "5", true, true, 9600},
      {{"--baud", "4800", "watch", "--count", "2", "--baud", "115200"},
       "watch", "COM1", {}, "2", false, false, 115200},
      // A device path that begins with a dash, and a negative value after "--" or as is.
      {{"--port=-odd-name", "probe"}, "probe", "-odd-name", {}, "", false, false, 9600},
      {{"--port", "-odd-name", "probe"}, "probe", "-odd-name", {}, "", false, false, 9600},
      {{"set-declination", "--", "-3.5"}, "set-declination", "COM1", {"-3.5"}, "", false, false, 9600},
      {{"set-declination", "-3.5"}, "set-declination", "COM1", {"-3.5"}, "", false, false, 9600},
      {{"record", "--seconds", "2", "--", "-folder"}, "record", "COM1", {"-folder"}, "", false, false, 9600},
  };
  for (const Accepted& c : cases) {
    const ParsedCommandLine parsed = Parse(c.args);
    ASSERT_TRUE(parsed.error.empty()) << c.args[0] << ": " << parsed.error;
    ASSERT_TRUE(parsed.options) << c.args[0];
    const CliOptions& o = *parsed.options;
    EXPECT_EQ(o.command, c.command) << c.args[0];
    EXPECT_EQ(o.port, c.port) << c.args[0];
    EXPECT_EQ(o.words, c.words) << c.args[0];
    // CommandOption returns an optional; value_or("") turns a missing --count into "", which is
    // what countValue holds for it.
    EXPECT_EQ(CommandOption(o, "--count").value_or(""), c.countValue) << c.args[0];
    EXPECT_EQ(o.json, c.json) << c.args[0];
    // --auto after the command is a flag of the command and is read through CommandFlag, not a
    // field of the options.
    EXPECT_EQ(CommandFlag(o, "--auto"), c.autoFlag) << c.args[0];
    EXPECT_EQ(o.baud, c.baud) << c.args[0];
  }
}

// Help or version ends parsing with Done and text to print, without an error, wherever the help
// flag sits.
TEST(CliOptions, HelpAnywhereAndVersionPrintAndEndWithZero) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;  // a piece of the output
  };
  const Case cases[] = {
      {{"--help"}, "Usage: orvane-cli [OPTIONS] COMMAND"},
      {{"-h"}, "Commands:"},
      {{"--port", "COM3", "--help"}, "Usage: orvane-cli [OPTIONS] COMMAND"},
      {{"watch", "--help"}, "Usage: orvane-cli [OPTIONS] watch [COMMAND OPTIONS]"},
      {{"--port", "COM3", "record", "--seconds", "1", "--help"}, "record [COMMAND OPTIONS] FOLDER"},
      {{"calibrate", "--help"}, "need --yes"},
      {{"--version"}, "orvane-cli "},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = Parse(c.args);
    // Options may be missing altogether, or present with no command; both count as no command to
    // run.
    EXPECT_FALSE(parsed.options && !parsed.options->command.empty()) << c.args[0];
    EXPECT_EQ(parsed.result, CommandResult::Done) << c.args[0];
    EXPECT_TRUE(parsed.error.empty()) << c.args[0] << ": " << parsed.error;
    EXPECT_NE(parsed.output.find(c.expected), std::string::npos) << c.args.back() << "\n"
                                                                 << parsed.output;
  }
  // Each command's help names its own options, not another's.
  const std::string watch = Parse({"watch", "--help"}).output;
  EXPECT_NE(watch.find("--count N"), std::string::npos) << watch;
  EXPECT_EQ(watch.find("--mode"), std::string::npos) << watch;
}

// Each case must end as Usage, with an error that contains the reason and no command to run.
TEST(CliOptions, BadCommandLinesAreRefusedWithStatus2AndSayWhy) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  const Case cases[] = {
      {{}, "no command given"},
      {{"--port", "COM3"}, "no command given"},
      {{"frobnicate"}, "unknown command frobnicate"},
      {{"--frob", "probe"}, "unknown option --frob"},
      {{"watch", "--mode", "up"}, "unknown option --mode"},
      {{"probe", "extra"}, "unexpected argument extra"},
      {{"probe", "--port"}, "--port needs a value"},
      {{"watch", "--count"}, "--count needs a value"},
      {{"--baud", "fast", "probe"}, "bad baud rate: fast"},
      {{"--parity", "X", "probe"}, "parity must be N, O or E"},
      {{"--protocol", "can", "probe"}, "protocol must be 68 or nmea"},
      {{"--addr", "300", "probe"}, "0 to 255"},
      {{"--timeout", "0", "probe"}, "bad timeout: 0"},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = Parse(c.args);
    const std::string line = c.args.empty() ? "(nothing)" : c.args[0];
    EXPECT_EQ(parsed.result, CommandResult::Usage) << line;
    EXPECT_NE(parsed.error.find(c.expected), std::string::npos) << line << ": " << parsed.error;
    EXPECT_TRUE(!parsed.options || parsed.options->command.empty()) << line;
  }
  // --json given before the error still shapes it.
  const ParsedCommandLine json = Parse({"--json", "--frob", "probe"});
  ASSERT_TRUE(json.options);
  EXPECT_TRUE(json.options->json);
}

}  // namespace
}  // namespace orvane::cli
