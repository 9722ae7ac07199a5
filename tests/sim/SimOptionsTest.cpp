// The command line of orvane-sim and the port links it registers.

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "support/TempRoot.h"
#include "sim/PortLink.h"
#include "sim/SimOptions.h"

namespace orvane::sim {
namespace {

SimOptions Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "orvane-sim");
  return ParseSimOptions(static_cast<int>(args.size()), args.data());
}

TEST(SimOptions, ReadsEveryOption) {
  // Every option is given once, each with a value unlike its default, so a value stored in the
  // wrong field or not stored shows up as a single failed expectation below.
  const SimOptions o = Parse({"--root", "/r", "--com", "12", "--model", "VNX520", "--protocol",
                              "nmea", "--address", "7", "--frequency", "3", "--rate", "12.5",
                              "--declination", "-5.7", "--install-mode", "1", "--work-mode", "2",
                              "--alarm", "--attitude", "1.5,-2,350", "--noise", "100",
                              "--bad-checksum", "0.25", "--foreign-address", "9",
                              "--foreign-fraction", "0.1", "--silent", "--hangup-after", "2.5",
                              "--seed", "42", "--verbose", "--baud", "38400", "--reply-delay",
                              "0.2", "--garble", "0.05", "--wake-after", "0.8", "--deviation",
                              "0.5,-1,2,0.25,-0.75", "--control", "/tmp/turn"});
  // ASSERT rather than EXPECT: once an error is set, the other fields mean nothing, so the test
  // stops here instead of reporting a cascade.
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.root, "/r");
  EXPECT_EQ(o.com, 12);
  const SimConfig& c = o.config;
  // The model is given by name on the command line and stored as a number; this pins that mapping
  // for the one name used here.
  EXPECT_EQ(c.model, 8);
  EXPECT_TRUE(c.textProtocol);
  EXPECT_EQ(c.address, 7);
  EXPECT_EQ(c.frequencyCode, 3);
  EXPECT_DOUBLE_EQ(c.autoRateHz, 12.5);
  EXPECT_DOUBLE_EQ(c.declination, -5.7);
  EXPECT_EQ(c.installMode, 1);
  EXPECT_EQ(c.workMode, 2);
  EXPECT_TRUE(c.alarm);
  // No --still option was given, so `still` has to follow from --attitude, which fixes the module
  // at that attitude.
  EXPECT_TRUE(c.still);
  // The three numbers are taken in the order pitch, roll, yaw.
  EXPECT_EQ(c.attitude, (Attitude{1.5, -2, 350}));
  EXPECT_DOUBLE_EQ(c.noiseBytesPerSecond, 100);
  EXPECT_DOUBLE_EQ(c.badChecksumFraction, 0.25);
  EXPECT_EQ(c.foreignAddress, 9);
  EXPECT_DOUBLE_EQ(c.foreignFraction, 0.1);
  EXPECT_TRUE(c.silent);
  // The hang-up time, verbosity, root, port number and control path are read from the SimOptions,
  // not from its SimConfig, which holds only what the simulated module itself uses.
  EXPECT_DOUBLE_EQ(o.hangUpAfter, 2.5);
  EXPECT_EQ(c.seed, 42u);
  EXPECT_TRUE(o.verbose);
  EXPECT_EQ(c.baud, 38400);
  EXPECT_DOUBLE_EQ(c.replyDelay, 0.2);
  EXPECT_DOUBLE_EQ(c.garbleFraction, 0.05);
  EXPECT_DOUBLE_EQ(c.wakeAfter, 0.8);
  // Five coefficients in the order A to E, as the --deviation error text names them.
  EXPECT_EQ(c.deviation, (HeadingDeviation{0.5, -1, 2, 0.25, -0.75}));
  EXPECT_EQ(o.control, "/tmp/turn");
}

TEST(SimOptions, TakesTheLastOfARepeatedOptionAndValuesAfterAnEqualsSign) {
  // Both forms are accepted, "--opt=value" and "--opt value", and the later one wins: 3 then 4
  // leaves 4. Negative numbers after an option are read as its value and not as another option.
  const SimOptions o =
      Parse({"--address=3", "--address", "4", "--attitude", "-1,-2.5,-3", "--declination=-5.7"});
  ASSERT_EQ(o.error, "");
  EXPECT_EQ(o.config.address, 4);
  EXPECT_EQ(o.config.attitude, (Attitude{-1, -2.5, -3}));
  EXPECT_DOUBLE_EQ(o.config.declination, -5.7);
}

TEST(SimOptions, RejectsWhatItCannotUse) {
  // Each entry must fail on its own: values out of range (address 256, port 0, work mode 3, wake
  // after 61), numbers with trailing text or non-finite values, lists of the wrong length, a
  // missing value, an unknown option, --root without --com, and --replay together with --control
  // or --deviation.
  const std::vector<std::vector<const char*>> bad = {
      {"--model", "X999"},      {"--model", "14"},        {"--protocol", "modbus"},
      {"--address", "256"},     {"--com", "0"},           {"--root", "/r"},
      {"--bad-checksum", "2"},  {"--attitude", "1,2"},
      {"--rate", "0"},          {"--declination", "100"}, {"--hangup-after", "-1"},
      {"--frobnicate"},         {"--address"},            {"--work-mode", "3"},
      {"--frequency", "1,5"},   {"--baud", "1200"},       {"--baud", "9600x"},
      {"--reply-delay", "-1"},
      {"--rate", "nan"},        {"--declination", "nan"}, {"--attitude", "inf,0,0"},
      {"--garble", "1.5"},      {"--wake-after", "-1"},   {"--wake-after", "61"},
      {"--deviation", "1,2,3,4"}, {"--deviation", "1,2,3,4,5,6"}, {"--deviation", "1,2,x,4,5"},
      {"--control", ""},
      {"--replay", "/r.csv", "--control", "/tmp/turn"},
      {"--replay", "/r.csv", "--deviation", "1,0,0,0,0"},
  };
  for (const auto& args : bad) {
    const SimOptions o = Parse(args);
    // Only the presence of an error is checked here; args[0] names the failing case in the output.
    EXPECT_NE(o.error, "") << args[0];
  }
}

TEST(SimOptions, SaysWhatIsWrongInTheCommandLinesWords) {
  // Here the exact message is pinned, and it names the option as the user typed it.
  const struct {
    std::vector<const char*> args;
    const char* error;
  } cases[] = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"stray"}, "unexpected argument stray"},
      {{"--address"}, "--address needs a value"},
      {{"--com", "0"}, "--com: a port number 1 to 255"},
      {{"--garble", "2"}, "--garble: a fraction 0 to 1"},
      {{"--deviation", "1,2"}, "--deviation: A,B,C,D,E in degrees"},
      {{"--root", "/r"}, "--root needs --com: the port number to register"},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.args).error, c.error) << c.args[0];
}

// With --com alone the root stays empty; SimProgramTest shows where the link then lands.
TEST(SimOptions, APortNumberAloneRegistersWhereTheToolLooks) {
  const SimOptions o = Parse({"--com", "3"});
  EXPECT_EQ(o.error, "");
  EXPECT_EQ(o.com, 3);
  EXPECT_TRUE(o.root.empty());
}

TEST(SimOptions, HelpNamesEveryOption) {
  // --help and --version only set their flags here; the program's exit status for them is checked
  // in SimProgramTest.
  EXPECT_TRUE(Parse({"--help"}).help);
  EXPECT_TRUE(Parse({"--version"}).version);
  const std::string help = SimHelpText();
  // The help has to cover the control-pipe commands and the replay options as well, even though
  // the options test above does not parse them.
  for (const char* option :
       {"--root", "--com", "--model", "--protocol", "--address", "--frequency", "--rate",
        "--declination", "--install-mode", "--work-mode", "--alarm", "--attitude", "--noise",
        "--bad-checksum", "--foreign-address", "--foreign-fraction", "--silent",
        "--hangup-after", "--seed", "--verbose", "--help", "--version", "--baud",
        "--reply-delay", "--garble", "--wake-after", "--deviation", "--control", "heading H",
        "attitude P,R,Y", "--replay", "--speed", "--loop"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

// Any existing file is enough to count as a live link target.
TEST(PortLink, RegistersReplacesDeadLinksAndRemovesOnlyItsOwn) {
  test::TempRoot root;
  const auto live = root.Path() / "live";
  std::ofstream(live) << "";
  std::string error;
  ASSERT_TRUE(CreatePortLink(root.Path(), 3, live.string(), &error)) << error;
  // The link is created at PortLinkPath and points at exactly the target it was given.
  EXPECT_EQ(std::filesystem::read_symlink(PortLinkPath(root.Path(), 3)), live);
  // Registering the same target a second time succeeds and leaves the link as it is.
  EXPECT_TRUE(CreatePortLink(root.Path(), 3, live.string(), &error));  // already ours

  // A working link of another module is not taken over.
  EXPECT_FALSE(CreatePortLink(root.Path(), 3, "/dev/other", &error));
  // The refusal names the port the way the user knows it, as COM3.
  EXPECT_NE(error.find("COM3"), std::string::npos);

  // Once its device is gone, it is.
  std::filesystem::remove(live);
  // With its target removed, the old link dangles, so it may be replaced by another target.
  EXPECT_TRUE(CreatePortLink(root.Path(), 3, "/dev/other", &error)) << error;

  // RemovePortLink deletes the link only when it points at the given target.
  RemovePortLink(root.Path(), 3, live.string());  // not ours any more: stays
  EXPECT_TRUE(std::filesystem::is_symlink(PortLinkPath(root.Path(), 3)));
  RemovePortLink(root.Path(), 3, "/dev/other");
  EXPECT_FALSE(std::filesystem::is_symlink(PortLinkPath(root.Path(), 3)));
}

}  // namespace
}  // namespace orvane::sim
