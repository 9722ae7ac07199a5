/*
 * Builds the orvane-sim command line with CLI11, one option callback per value, and each callback
 * parses its string straight into a SimOptions (its config and its port, control and verbosity
 * fields) or into the Gathered scratch values. ParseSimOptions parses, turns each CLI11 exception
 * into a one-line error, and then runs CheckTogether for the rules that join options, loading the
 * replay file there. SimHelpText builds the same application only to render its help, so the help
 * always lists exactly the options that parsing accepts. An option that is given twice keeps its
 * last value.
 */
#include "SimOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <functional>
#include <iterator>

#include "Replay.h"
#include "SimHelpFormatter.h"
#include "SimModel.h"
#include "SimNumbers.h"

namespace orvane::sim {

namespace {

// These are the only speeds --baud accepts.
constexpr int kLineBauds[] = {2400, 4800, 9600, 19200, 38400, 115200};

constexpr const char* kDescription =
    "orvane-sim: a simulated compass module on a pseudo-terminal.\n"
    "\n"
    "The module answers the angle and declination queries, acknowledges every settings and\n"
    "calibration command of the 68 frame protocol and the text commands (\"#\" replies), and in\n"
    "auto output streams angle frames or \"$\" sentences while its attitude moves slowly. It\n"
    "prints the device it listens on, and with --com registers it as port COM<N> of the orvane\n"
    "installed beside it: the link COM<N> in ~/.config/orvane/ports\n"
    "($XDG_CONFIG_HOME/orvane/ports), or in config/ports of the runtime root when orvane runs\n"
    "from a portable folder or the build tree. The link is removed again on exit, also on\n"
    "Ctrl-C.\n";

constexpr const char* kFooter =
    "Exit status: 0 ended by a signal (Ctrl-C, SIGTERM, SIGHUP) or after --hangup-after, 1 the\n"
    "pseudo-terminal, the port link or the control pipe could not be made, 2 a bad command line.\n";

/// Why a value was refused, after the option's name: "--com: a port number 1 to 255".
using Take = std::function<bool(const std::string& value)>;

/// Adds "--name VALUE"; `take` reads the value, and a value it cannot read refuses the
/// command line with `expected`.
void AddValue(CLI::App& app, const std::string& name, const std::string& valueName,
              const std::string& help, const std::string& expected, Take take) {
  // The callback gets the raw string, and a false from `take` throws CLI::ValidationError naming
  // the option. CLI::ValidationError is a kind of CLI::ParseError, so ParseSimOptions reports it
  // through its last catch.
  app.add_option_function<std::string>(
         name,
         [name, expected, take](const std::string& value) {
           if (!take(value)) throw CLI::ValidationError(name, expected);
         },
         help)
      ->type_name(valueName);
}

/// A fraction 0 to 1.
Take Fraction(double& to) {
  // The bounds are inclusive: "0" and "1" both pass, and "1.01" or "nan" fail. The lambda keeps a
  // reference to `to`, so its target must outlive the parse.
  return [&to](const std::string& v) { return ParseFinite(v, to) && to >= 0 && to <= 1; };
}

/// Seconds from 0 to 60.
Take Seconds(double& to) {
  return [&to](const std::string& v) { return ParseFinite(v, to) && to >= 0 && to <= 60; };
}

/// Where the command line's values go beyond the options themselves.
struct Gathered {
  // These stay outside SimConfig. The file is read only in CheckTogether, once every option is
  // known. The default replaySpeed of 1 cannot show whether --speed was given.
  std::string replayPath;
  bool speedGiven = false;
};

/// The options of orvane-sim, in the groups and order of its help, writing into `o`.
void DescribeOptions(CLI::App& app, SimOptions& o, Gathered& g) {
  // Every callback captures o, g and c by reference and runs inside app.parse. ParseSimOptions
  // therefore keeps the options and gathered values as locals beside the app.
  SimConfig& c = o.config;
  app.option_defaults()->group("Port");
  AddValue(app, "--com", "N", "register the module as COM<N>, 1 to 255", "a port number 1 to 255",
           [&](const std::string& v) { return ParseWhole(v, 1, 255, o.com); });
  // This option's check always passes, so its empty refusal text is never shown.
  AddValue(app, "--root", "DIR", "register it in DIR/config/ports instead (needs --com)", "",
           [&](const std::string& v) {
             o.root = v;
             return true;
           });

  app.option_defaults()->group("Module");
  AddValue(app, "--model", "M", "model name (TRX110 ... VNX660_665) or index 0 to 13; default 0",
           "a model name (e.g. VNX520) or number 0 to 13", [&](const std::string& v) {
             // Any negative index counts as refusal, so an unknown name fails the option.
             c.model = SimModelIndex(v);
             return c.model >= 0;
           });
  AddValue(app, "--protocol", "P",
           "auto output as 68 frames (\"68\", default) or \"$\" sentences (\"nmea\")", "68 or nmea",
           [&](const std::string& v) {
             // "nmea" and "NMEA0183" select "$" sentences, and "68" selects angle frames. Any
             // other word returns false and refuses the command line.
             c.textProtocol = v == "nmea" || v == "NMEA0183";
             return c.textProtocol || v == "68";
           });
  AddValue(app, "--address", "A", "module address 0 to 255; default 0", "an address 0 to 255",
           [&](const std::string& v) {
             // The value is parsed into an int because ParseWhole writes ints. The range 0 to 255
             // makes the cast to uint8_t lossless.
             int address = 0;
             if (!ParseWhole(v, 0, 255, address)) return false;
             c.address = static_cast<std::uint8_t>(address);
             return true;
           });
  AddValue(app, "--frequency", "CODE",
           "output frequency code at start; 0 (default) is answer output, other codes stream at "
           "the rate of the model's frequency list",
           "a frequency code 0 to 255",
           [&](const std::string& v) { return ParseWhole(v, 0, 255, c.frequencyCode); });
  AddValue(app, "--rate", "HZ", "stream at HZ whatever the frequency code says",
           "a rate in Hz, above 0 and up to 10000", [&](const std::string& v) {
             // 0 is refused and 10000 is allowed, so the streaming rate is always positive.
             return ParseFinite(v, c.autoRateHz) && c.autoRateHz > 0 && c.autoRateHz <= 10000;
           });
  AddValue(app, "--declination", "D", "magnetic declination in degrees, -99.9 to 99.9; default 0",
           "degrees, -99.9 to 99.9", [&](const std::string& v) {
             return ParseFinite(v, c.declination) && c.declination >= -99.9 &&
                    c.declination <= 99.9;
           });
  AddValue(app, "--install-mode", "M", "0 horizontal (default), 1 vertical",
           "0 (horizontal) or 1 (vertical)",
           [&](const std::string& v) { return ParseWhole(v, 0, 1, c.installMode); });
  AddValue(app, "--work-mode", "M", "0, 1 or 2 (in the status byte of models 5, 6, 13); default 0",
           "0, 1 or 2", [&](const std::string& v) { return ParseWhole(v, 0, 2, c.workMode); });
  app.add_flag("--alarm", c.alarm, "set the alarm bit of the status byte (models 5, 6, 13)");
  AddValue(app, "--attitude", "P,R,Y", "hold this pitch, roll and yaw instead of moving",
           "pitch,roll,yaw in degrees", [&](const std::string& v) {
             // The three-element array becomes a span of exactly three values. "0,5,90" holds
             // pitch 0, roll 5 and yaw 90, and the option also sets `still`.
             double a[3];
             if (!ParseFiniteList(v, a)) return false;
             c.attitude = {a[0], a[1], a[2]};
             c.still = true;
             return true;
           });
  AddValue(app, "--deviation", "A,B,C,D,E",
           "a heading error in degrees, as a compass swing measures it: at true heading H the "
           "module reports yaw H - (A + B sin H + C cos H + D sin 2H + E cos 2H), in 0 to 360",
           "A,B,C,D,E in degrees", [&](const std::string& v) {
             double k[5];
             if (!ParseFiniteList(v, k)) return false;
             c.deviation = {k[0], k[1], k[2], k[3], k[4]};
             return true;
           });
  AddValue(app, "--control", "PATH",
           "turn the module while it runs, as a turntable: each line written into the named pipe "
           "PATH (made when missing and then removed on exit), e.g. echo \"heading 90\" > PATH, "
           "holds it still at a new attitude: \"heading H\" (true heading H, keeping its pitch "
           "and roll, level when it was moving) or \"attitude P,R,Y\". Each line taken is "
           "printed (\"held at pitch 0.00, roll 0.00, heading 90.00\"); a request sent after "
           "that is answered at the new attitude",
           "", [&](const std::string& v) {
             // Any non-empty path is accepted. The pipe itself is made elsewhere.
             o.control = v;
             return !v.empty();
           });
  AddValue(app, "--baud", "RATE",
           "the module's line speed (2400 ... 115200): requests are understood and what it "
           "sends is readable only while the tool's side of the pseudo-terminal is at RATE "
           "(parity cannot be told on one); a baud setting moves the line after its "
           "acknowledgement, in the text protocol after the \"#F33.6=1\" that follows it. "
           "Default: any speed",
           "2400, 4800, 9600, 19200, 38400 or 115200", [&](const std::string& v) {
             // There are two steps. ParseWhole admits any whole number from 1 to 4000000, and the
             // lookup keeps only the six line speeds. "57600" parses but is refused, and "abc"
             // fails at the first step.
             return ParseWhole(v, 1, 4000000, c.baud) &&
                    std::find(std::begin(kLineBauds), std::end(kLineBauds), c.baud) !=
                        std::end(kLineBauds);
           });
  AddValue(app, "--reply-delay", "S", "answer each request S seconds late; default 0",
           "seconds, 0 to 60", Seconds(c.replyDelay));

  app.option_defaults()->group("Playback");
  AddValue(app, "--replay", "FILE",
           "send the readings of FILE, a recording of the tool (CSV), in auto output and at the "
           "recorded pace, from one second after the tool opens the port; angle queries get no "
           "extra reading, so every reading sent is a row of FILE; prints \"replay ended\" at "
           "the end",
           "", [&](const std::string& v) {
             // Only the path is kept here, and the file is read after parsing.
             g.replayPath = v;
             return true;
           });
  AddValue(app, "--speed", "X", "play X times as fast (0.5 half as fast); default 1",
           "a factor of the recorded pace, above 0 and up to 1000", [&](const std::string& v) {
             // This records that --speed appeared at all, because 1 is also the default.
             // CheckTogether then requires --replay.
             g.speedGiven = true;
             return ParseFinite(v, c.replaySpeed) && c.replaySpeed > 0 && c.replaySpeed <= 1000;
           });
  app.add_flag("--loop", c.replayLoop, "start again after the last reading, without end");

  app.option_defaults()->group("Faults");
  AddValue(app, "--noise", "BPS", "random bytes between messages, BPS per second",
           "bytes per second", [&](const std::string& v) {
             // There is no upper bound, only a refusal of negative rates.
             return ParseFinite(v, c.noiseBytesPerSecond) && c.noiseBytesPerSecond >= 0;
           });
  AddValue(app, "--bad-checksum", "F",
           "send a fraction F (0 to 1) of all messages with a wrong checksum", "a fraction 0 to 1",
           Fraction(c.badChecksumFraction));
  AddValue(app, "--garble", "F",
           "replace each byte sent, with probability F (0 to 1), by another random byte: the "
           "address, lengths, data and sums alike, as a noisy line does",
           "a fraction 0 to 1", Fraction(c.garbleFraction));
  AddValue(app, "--foreign-address", "A", "send some angle frames from address A ...",
           "an address 0 to 255",
           [&](const std::string& v) { return ParseWhole(v, 0, 255, c.foreignAddress); });
  AddValue(app, "--foreign-fraction", "F", "... a fraction F of them (default 0.5)",
           "a fraction 0 to 1", Fraction(c.foreignFraction));
  app.add_flag("--silent", c.silent, "receive but never answer or stream");
  AddValue(app, "--wake-after", "S",
           "a module still powering up: for S seconds (0 to 60) after each opening of the port "
           "by the tool it ignores what it receives and sends nothing, then behaves as usual",
           "seconds, 0 to 60", Seconds(c.wakeAfter));
  AddValue(app, "--hangup-after", "S", "hang up (as if unplugged) after S seconds, then exit",
           "seconds, above 0", [&](const std::string& v) {
             return ParseFinite(v, o.hangUpAfter) && o.hangUpAfter > 0;
           });

  app.option_defaults()->group("Other");
  AddValue(app, "--seed", "N", "seed of the fault and noise randomness; default 1",
           "a whole number", [&](const std::string& v) {
             double seed = 0;
             // The seed is read as a double, so values up to 4294967295 fit in the uint32_t, and
             // 4294967296 is refused. The cast truncates, so "7.9" gives 7 and "1e3" gives 1000.
             if (!ParseFinite(v, seed) || seed < 0 || seed >= 4294967296.0) return false;
             c.seed = static_cast<std::uint32_t>(seed);
             return true;
           });
  app.add_flag("--verbose", o.verbose,
               "print the traffic on standard error: \"< \" and the bytes received, \"> \" and "
               "the bytes sent, in hexadecimal");
  // Asking for help makes CLI11 throw CLI::CallForHelp, which ParseSimOptions catches before any
  // cross-option check.
  app.set_help_flag("-h,--help", "this text");
  app.add_flag("--version", o.version, "the version of orvane-sim");
}

/// An application with every option of orvane-sim, in the help's shape.
void SetUp(CLI::App& app, SimOptions& o, Gathered& g) {
  // The help takes its shape from this formatter. SimHelpText depends on it, because it renders
  // help through this same SetUp.
  app.formatter(std::make_shared<CSimHelpFormatter>());
  app.footer(kFooter);
  // An option given twice takes its last value, as shells and scripts expect.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  DescribeOptions(app, o, g);
}

/// The checks across options, once each option was read.
std::string CheckTogether(SimOptions& o, const Gathered& g) {
  SimConfig& c = o.config;
  // --loop and a --speed of any value mean nothing without a recording. Either one alone refuses
  // the command line.
  if ((g.speedGiven || c.replayLoop) && g.replayPath.empty())
    return "--speed and --loop need --replay: the recording to play";
  if (!g.replayPath.empty()) {
    // A recording already carries its headings, so turning the module or giving any non-zero
    // deviation coefficient is refused.
    if (!o.control.empty() || c.deviation != HeadingDeviation{})
      return "--replay plays a recording as it was recorded: it cannot be turned (--control) "
             "or given a deviation (--deviation)";
    std::string why;
    // ReadReplayFile fills `why` on failure. The script is moved into a shared pointer to const,
    // which the module reads from.
    auto script = ReadReplayFile(g.replayPath, why);
    if (!script) return "--replay: " + why;
    c.replay = std::make_shared<const ReplayScript>(std::move(*script));
  }
  // com stays 0 unless --com was given, since --com accepts only 1 to 255.
  if (!o.root.empty() && o.com == 0) return "--root needs --com: the port number to register";
  // An empty string means the options agree.
  return "";
}

}  // namespace

SimOptions ParseSimOptions(int argc, const char* const* argv) {
  SimOptions options;
  Gathered gathered;
  CLI::App app(kDescription, "orvane-sim");
  SetUp(app, options, gathered);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    options.help = true;
    return options;
  } catch (const CLI::ExtrasError& e) {
    // The first leftover word decides the message. "--colour" is reported as an unknown option and
    // "foo" as an unexpected argument, and with no leftovers CLI11's own text is used.
    const auto extras = app.remaining();
    if (extras.empty())
      options.error = e.what();
    else if (extras.front().rfind("-", 0) == 0)
      options.error = "unknown option " + extras.front();
    else
      options.error = "unexpected argument " + extras.front();
  } catch (const CLI::ArgumentMismatch& e) {
    const std::string what = e.what();
    // Only the text before the first colon of CLI11's message is kept, and " needs a value" is
    // appended to it.
    options.error = what.substr(0, what.find(':')) + " needs a value";
  } catch (const CLI::ParseError& e) {
    // Validation refusals from AddValue arrive here, with the option's name and its `expected`
    // text.
    options.error = e.what();
  }
  // The cross-option checks run only after a clean parse and without --version. The replay file is
  // therefore not read for a version query.
  if (options.error.empty() && !options.version) options.error = CheckTogether(options, gathered);
  return options;
}

std::string SimHelpText() {
  // The options and gathered values are thrown away, since no parse runs and no callback fires.
  // Only the app's structure matters for the help text.
  SimOptions options;
  Gathered gathered;
  CLI::App app(kDescription, "orvane-sim");
  SetUp(app, options, gathered);
  return app.help();
}

}  // namespace orvane::sim
