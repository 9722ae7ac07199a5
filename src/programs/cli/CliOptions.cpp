/*
 * Builds the orvane-cli command line with CLI11: program-wide options, one subcommand per entry of
 * a static command table, and a help formatter whose footer ends in the result-code table.
 * ParseCommandLine parses argv, turns help and version requests into output text, and maps CLI11
 * exceptions to short messages. It then checks the baud, parity, protocol, address and timeout
 * strings, keeping only the first error. On success it copies the chosen subcommand's given
 * values, set flags and positional words into CliOptions, which CommandOption, CommandFlag and
 * CommandWords read afterwards.
 */
#include "CliOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <limits>
#include <sstream>

#include "CliDb.h"
#include "CliYield.h"
#include "OrvaneVersion.h"
#include "core/device/DeviceControl.h"
#include "core/device/RefusalMessage.h"
#include "core/protocol/ModelTable.h"
#include "core/protocol/UserInput.h"

namespace orvane::cli {

namespace {

// One option of a command's table entry; ParseCommandLine adds it as a CLI11 option when valueName
// is set, and as a flag otherwise.
struct CommandOptionEntry {
  const char* name;
  const char* valueName;  // nullptr: a flag
  const char* help;
};

// One subcommand. Its name is also the key of the value, flag and word maps in ParseCommandLine.
struct CommandEntry {
  const char* name;
  const char* words;    // what its words are, for the usage line; nullptr: none
  const char* summary;  // one line in the command list
  const char* details;  // its own help's closing text; may be empty
  // Added in this order, which is the order the command's help lists them in.
  std::vector<CommandOptionEntry> options;
};

// Entries shared by several commands, so the same text appears in each command's help.
const CommandOptionEntry kRate{"--rate", "HZ", "polling rate of answer output (default 10)"};
const CommandOptionEntry kAuto{"--auto", nullptr,
                              "listen to what the module sends by itself instead of polling"};
const CommandOptionEntry kDbConfig{"--db-config", "FILE", kDbConfigHelp};

// Built once, on the first call. The vector's order is the order of the subcommands in the help.
const std::vector<CommandEntry>& Commands() {
  static const std::vector<CommandEntry> kCommands = {
      {"ports", nullptr, "one line per port: COM<n> <device>, then its identity", R"(
Lists every port: COM<n>, its device, and where the machine says so its name under
/dev/serial/by-id, the USB vendor:product and the adapter's serial number.
With --json: {"port":"COM33","device":"/dev/ttyUSB0","by_id":"...","usb":"0403:6001",
"serial":"A10K5ZQX"} per port (by_id, usb and serial only when known).)",
       {}},
      {"watch", nullptr, "print each reading: roll,pitch,yaw", R"(
Polls at HZ (default 10) or, with --auto, listens; one line per reading: roll,pitch,yaw.
Needs --count or --seconds. Ends with 0 once nobody reads its output (| head), and on
Ctrl-C, SIGTERM or SIGHUP.
With --json: JSON Lines, one object per reading: {"time":"2026-12-16T09:30:00.125Z",
"roll":1.5,"pitch":-0.25,"yaw":359.9}, plus "alarm", "work_mode" and "gyro_over_range"
for the models whose frames carry a status byte (VNX440_445, VNX450_455, VNX660_665)
when they send angle frames.)",
       {{"--count", "N", "stop after N readings"},
        {"--seconds", "S", "stop after S seconds"},
        kRate,
        kAuto}},
      {"record", "FOLDER", "record every reading to a new CSV file in FOLDER", R"(
Reads as watch does and records every reading to a new CSV file in FOLDER, until Ctrl-C,
SIGTERM or SIGHUP without --seconds; every reading is written then. Prints the file.
With --json: {"file":"/path/to/file.csv","rows":N}.)",
       {{"--seconds", "S", "stop after S seconds"}, kRate, kAuto}},
      {"probe", nullptr, "mode=answer|auto address=N", R"(
With --json: {"mode":"answer","address":0}.)",
       {}},
      {"get-declination", nullptr, "the module's magnetic declination", R"(
With --json: {"declination":-3.5}.)",
       {}},
      {"set-address", "N", "new module address, 0-238", "", {}},
      {"set-baud", "RATE", "new module baud rate (text protocol: 4800, 9600, 19200)", "", {}},
      {"set-frequency", "INDEX", "auto output at entry INDEX of the model's frequency list", "",
       {}},
      {"set-declination", "DEGREES", "new magnetic declination, -99.9 to 99.9", R"(
A negative value may follow --: orvane-cli set-declination -- -3.5 (or be given as is).)",
       {}},
      {"set-install-mode", "0|1", "installation mode: 0 horizontal, 1 vertical", R"(
Models VNX440_445, VNX450_455, VNX510 and the sampling models.)",
       {}},
      {"get-install-mode", nullptr, "install-mode=0|1 (sampling models)", R"(
Sampling models VNX520 ... VNX450Q_455. With --json: {"install_mode":0}.)",
       {}},
      {"set-threshold", "VALUE", "geomagnetic judgment threshold", R"(
The list entry 0-9 (VNX440_445, VNX450_455) or a number 0-255 (VNX660_665). Not
acknowledged by the module: ends with 0 once sent.)",
       {}},
      {"set-work-mode", "0|1|2", "work mode of the VNX660_665", R"(
0 only compass, 1 integrated & anti-interference, 2 integration & no interference. Not
acknowledged by the module: ends with 0 once sent.)",
       {}},
      {"calibrate", "ACTION", "calibration buttons: start|save|stop|clear|default", R"(
--mode picks the position for start and save (up and down: VNX440_445, VNX450_455; up also
VNX510). stop (sampling models) prints x=X y=Y z=Z when the module reports them (with
--json: {"x":X,"y":Y,"z":Z}). The 40 s countdown after start is the window's, not waited
for. clear and default erase the module's calibration and need --yes.)",
       {{"--mode", "horizontal|up|down", "the position for start and save"},
        {"--yes", nullptr, "confirm clear and default"}}},
      {"calibration-mode", "manual|auto", "sampling calibration mode (sampling models)", R"(
Not acknowledged by the module: ends with 0 once sent.)",
       {}},
      {"sample", nullptr, "take a sample (sampling models)", R"(
Prints samples=N when the module reports a count within the timeout (with --json:
{"samples":N}). Not acknowledged by the module: ends with 0 once sent.)",
       {}},
      {"scan", nullptr, "find a module whose baud rate, protocol or address is unknown", R"(
At each baud rate, the common ones first (9600, 115200, 4800, 19200, 38400, 2400), listens
for output the module sends by itself, then asks for the declination at the addresses
0-238 (68 protocol; a text-protocol module is found only by listening). Sends nothing but
that query. Prints baud=B parity=P protocol=68|nmea address=N mode=answer|auto (no address
in the text protocol); status 1 when nothing answers. Takes up to 85 s; --quick up to 8 s;
--parity up to 4 min 15 s. Without --parity only the parity given before the command is
used (orvane-cli --parity E scan). Parities are untested on a pseudo-terminal, which has
none. --baud, --addr, --protocol and --timeout do not apply.
With --json: {"baud":38400,"parity":"N","protocol":"68","address":117,"mode":"answer"}
("address":null in the text protocol).)",
       {{"--quick", nullptr, "only 9600, 115200, 4800 and 19200 baud and the addresses 0 and 1"},
        {"--parity", nullptr, "also try parities E and O, after N"},
        {"--reply-wait", "MS",
         "what a module may take to begin its reply beyond the bytes' time on the line "
         "(default 30)"}}},
      {"test", "PLAN.json", "production line: run a test plan on one unit", R"(
Runs the plan's steps on one connection (probe, Sets with read-back, readings against
limits, output rate, sampling calibration), then a cleanup that leaves the unit as found,
and writes one JSON record per attempt, never overwritten: DIR/<unit>/attempt-N.json, with
the unit's log DIR/<unit>/unit.log beside it (DIR: --records, default here). Prints
pass|fail|error|aborted unit="ID" attempt=N failed="step/measurement,..." record="PATH",
each value in double quotes (\" and \\ inside). SIGINT, SIGTERM, SIGHUP or the end of the
operator's input abort the run: it is recorded as aborted (status 130) after the cleanup;
a second signal skips the cleanup. The plan format: docs/test-plans.md. Exit status 4:
the unit failed a limit.
With --json: {"unit":"A17","outcome":"fail","attempt":1,"runId":"…","failed":["level/yaw.mean"],
"record":"/path"}.)",
       {{"--unit-id", "ID", "the unit's id, in the record and the name of its folder"},
        {"--records", "DIR", "the records folder (default: here)"},
        {"--no-prompt", nullptr,
         "wait at each calibration position instead of asking on standard error for Enter"},
        kDbConfig}},
      {"db", "init|push", kDbSummary, kDbDetails, {{"--records", "DIR", kDbRecordsHelp}, kDbConfig}},
      {"report", nullptr, kReportSummary, kReportDetails,
       {kDbConfig, {"--records", "DIR", kReportRecordsHelp}, {"--since", "DAY", kReportSinceHelp},
        {"--until", "DAY", kReportUntilHelp}, {"--plan", "NAME", kReportPlanHelp},
        {"--station", "S", kReportStationHelp}, {"--lang", "en|zh", kReportLangHelp},
        {"--html", "FILE", kReportHtmlHelp}}},
  };
  return kCommands;
}

// The main help's description; the footer below is completed by ResultTable when the app is built.
constexpr const char* kDescription =
    "Talks to a compass module on a serial port, without a window. Never reads or writes the\n"
    "window's settings file. Options may come before or after the command; each command has\n"
    "its own help: orvane-cli COMMAND --help.";

constexpr const char* kFooter = R"(
Page commands (set-install-mode ... sample) are the buttons of the model's settings page.
What that page lacks or hides for the model, or sends nothing for in the chosen protocol,
is refused. Commands that wait for an acknowledgement print nothing on success; with
--json they print {"command":"NAME","result":"acknowledged"} (or "sent" for the commands
the module does not acknowledge). --timeout is how long a command waits for its answer or
acknowledgement, repeats included, and how long the probe that opens every command may
listen while nothing answers. A command ends only once what it sent is on the wire.

Errors: one line on standard error; with --json one object {"error":CODE,"message":TEXT,
"status":N} on standard error. Exit status and CODE:
)";

/// The footer's closing table: one line per result, from the result table.
std::string ResultTable() {
  // Each row becomes status, code and meaning in fixed columns. For status 2 with code
  // "db-config": "  2" is padded to 7 characters, the code is appended, and the line is padded to
  // 22 before the meaning. An empty code prints "-".
  std::string table;
  for (const CommandResultRow& row : kCommandResults) {
    std::string line = "  " + std::to_string(row.status);
    line.resize(7, ' ');
    line += row.code.empty() ? std::string("-") : std::string(row.code);
    // The max keeps at least one space after a code too long for the column: a 20-character line
    // grows to 22, a 25-character line to 26.
    line.resize(std::max<std::size_t>(line.size() + 1, 22), ' ');
    table += line + std::string(row.meaning) + "\n";
  }
  return table;
}

/// `text` broken into lines of the help's right column.
std::string Wrapped(const std::string& text, std::size_t width) {
  // Greedy wrapping word by word. Runs of spaces and newlines in the help text collapse into
  // single spaces, and a word longer than the width stands on a line of its own.
  std::istringstream in(text);
  std::string out, line, word;
  while (in >> word) {
    // The emptiness test keeps an over-long first word from producing an empty line before it.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";  // the formatter indents what follows
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  // The last line gets no newline; the formatter ends the option's entry itself.
  return out + line;
}

// Names take 32 columns, so option help wraps at 92 - 32 = 60 characters.
constexpr std::size_t kNameColumn = 32;
constexpr std::size_t kHelpWidth = 92;

/// Help in the usual shape: the usage line first, a command's words in it, long texts
/// wrapped, "Commands" for the subcommands.
class CHelpFormatter final : public CLI::Formatter {
 public:
  CHelpFormatter() {
    column_width(kNameColumn);
  }

  // The order is usage, description, option groups, subcommands, footer. Positionals are left out
  // by make_positionals because a command's words already appear in the usage line.
  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override {
    std::string help = make_usage(app, name) + "\n" + make_description(app) +
                       make_groups(app, mode) + make_subcommands(app, mode);
    return help + make_footer(app);
  }
  std::string make_usage(const CLI::App* app, std::string) const override {
    // The root app has no parent and gets the general line; a subcommand's line names it.
    if (!app->get_parent()) return "Usage: orvane-cli [OPTIONS] COMMAND [ARGUMENTS]\n";
    std::string usage = "Usage: orvane-cli [OPTIONS] " + app->get_name() + " [COMMAND OPTIONS]";
    // "words" is the positional added for commands that take words. For record this gives "Usage:
    // orvane-cli [OPTIONS] record [COMMAND OPTIONS] FOLDER".
    if (const CLI::Option* words = app->get_option_no_throw("words"))
      usage += " " + words->get_type_name();
    return usage + "\n";
  }
  std::string make_positionals(const CLI::App*) const override { return {}; }
  std::string make_option_desc(const CLI::Option* option) const override {
    return Wrapped(option->get_description(), kHelpWidth - kNameColumn);
  }
};

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine result;
  CliOptions o;
  CLI::App app(kDescription, "orvane-cli");
  app.formatter(std::make_shared<CHelpFormatter>());
  // The footer's prose ends with "Exit status and CODE:", which the generated table follows.
  app.footer(kFooter + ResultTable());
  app.set_version_flag("--version", "orvane-cli " ORVANE_VERSION);
  // Zero or one subcommand is allowed, so --help and --version work alone. Zero subcommands is
  // turned into an error later, once parsing succeeds.
  app.require_subcommand(0, 1);
  // An option given twice takes its last value, as shells and scripts expect.
  app.option_defaults()->always_capture_default(false)->multi_option_policy(
      CLI::MultiOptionPolicy::TakeLast);

  // Kept as text so each is checked below with its own message instead of CLI11's conversion
  // errors.
  std::string baud, parity, protocol, address, timeout;
  app.add_option("--root", o.root,
                 "runtime root whose config/ports maps COM numbers (default: the ports of the "
                 "orvane beside this program: ~/.config/orvane/ports when installed, "
                 "config/ports of its folder when portable)")
      ->type_name("DIR");
  app.add_option("--port", o.port,
                 "the port: a COM number or a device path (default COM1); --port=PATH for a "
                 "path that begins with a dash")
      ->type_name("COM<n>|PATH");
  app.add_option("--baud", baud, "2400, 4800, 9600, 19200, 38400 or 115200 (default 9600)")
      ->type_name("RATE");
  app.add_option("--parity", parity, "(default N)")->type_name("N|O|E");
  std::string models;
  // Lists every model name of the model table, comma-separated, in the --model help.
  for (int i = 0; i < kModelCount; ++i) models += std::string(i ? ", " : "") + std::string(ModelInfoOf(i).name);
  app.add_option("--model", o.model, "the module's model (default TRX110): " + models)
      ->type_name("NAME");
  app.add_option("--protocol", protocol, "binary 68 frames or NMEA 0183 text (default 68)")
      ->type_name("68|nmea");
  app.add_option("--addr", address, "the module's address, 0-255 (default 0)")->type_name("N");
  app.add_option("--timeout", timeout,
                 "how long to wait for an answer or acknowledgement, repeats included, and how "
                 "long the probe may listen (default 3)")
      ->type_name("SECONDS");
  app.add_flag("--traffic", o.traffic,
               "print the \"Tx: \"/\"Rx: \" traffic on standard error, each line after its "
               "time (UTC, milliseconds)");
  app.add_flag("--json", o.json, "results and errors as JSON objects (see each command's help)");

  // CLI11 binds each option to a reference into these maps. std::map keeps references valid as
  // later commands insert entries, so every binding stays good.
  std::map<std::string, std::map<std::string, std::string>> values;
  std::map<std::string, std::map<std::string, bool>> flags;
  std::map<std::string, std::vector<std::string>> words;
  for (const CommandEntry& entry : Commands()) {
    CLI::App* command = app.add_subcommand(entry.name, entry.summary);
    // Without fallthrough, program options such as --json after the command would be rejected as
    // the subcommand's extras.
    command->fallthrough();  // the program's options may follow the command
    command->group("Commands");
    // Command options also keep their last value when given twice, like the program's options.
    command->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // An empty details text gives the command no footer.
    if (*entry.details) command->footer(entry.details);
    for (const CommandOptionEntry& option : entry.options) {
      if (option.valueName)
        command->add_option(option.name, values[entry.name][option.name], option.help)
            ->type_name(option.valueName);
      else
        command->add_flag(option.name, flags[entry.name][option.name], option.help);
    }
    // Only commands whose table entry names words get a positional, so stray words elsewhere raise
    // ExtrasError.
    if (entry.words) command->add_option("words", words[entry.name])->type_name(entry.words);
  }

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // A subcommand's --help shows its own help, for example "orvane-cli record --help"; otherwise
    // the program's help is shown.
    result.output = (app.get_subcommands().empty() ? &app : app.get_subcommands().front())->help();
    return result;
  } catch (const CLI::CallForVersion&) {
    result.output = std::string("orvane-cli " ORVANE_VERSION) + "\n";
    return result;
  } catch (const CLI::ExtrasError& e) {
    // The first leftover argument picks the message. A leading dash means an unknown option; with
    // no subcommand, such as "orvane-cli foo", an unknown command; otherwise an argument the
    // command does not take.
    const auto extras = app.remaining();
    if (extras.empty())
      result.error = e.what();
    else if (extras.front().rfind("-", 0) == 0)
      result.error = "unknown option " + extras.front();
    else if (app.get_subcommands().empty())
      result.error = "unknown command " + extras.front();
    else
      result.error = "unexpected argument " + extras.front();
  } catch (const CLI::ArgumentMismatch& e) {
    const std::string what = e.what();
    // Only the text before the first colon of CLI11's message is kept, followed by "needs a
    // value".
    result.error = what.substr(0, what.find(':')) + " needs a value";
  } catch (const CLI::ParseError& e) {
    result.error = e.what();
  }
  if (result.error.empty() && app.get_subcommands().empty()) result.error = "no command given";

  // Records only the first failure. Each check below also tests result.error, so after a parse
  // error or an earlier bad value no further value is judged.
  auto fail = [&](const std::string& why) {
    if (result.error.empty()) result.error = why;
  };
  if (result.error.empty() && !baud.empty()) {
    // Any whole number from 1 to 10,000,000 is accepted here; the documented rate list is not
    // enforced at this point.
    const auto rate = ParseWholeNumber(baud, 1, 10'000'000);
    if (!rate) fail("bad baud rate: " + baud);
    else o.baud = *rate;
  }
  if (result.error.empty() && !parity.empty()) {
    if (parity != "N" && parity != "O" && parity != "E") fail("parity must be N, O or E");
    else o.parity = parity[0];
  }
  if (result.error.empty() && !protocol.empty()) {
    if (protocol != "68" && protocol != "nmea") fail("protocol must be 68 or nmea");
    else o.textProtocol = protocol == "nmea";
  }
  if (result.error.empty() && !address.empty()) {
    // Parsed over the whole int range, so CheckAddress judges the range itself. It is also handed
    // text that is not a number, as the empty optional, and its refusal text becomes the message.
    const auto n = ParseWholeNumber(address, std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max());
    if (const Refusal why = CDeviceControl::CheckAddress(n); why != Refusal::None)
      fail(RefusalMessageOf(why, Language::English).text);
    else
      o.address = *n;
  }
  if (result.error.empty() && !timeout.empty()) {
    const auto seconds = ParseFiniteNumber(timeout);
    // Zero and negative timeouts are refused as well as text that is not a number.
    if (!seconds || *seconds <= 0) fail("bad timeout: " + timeout);
    else o.timeoutSeconds = *seconds;
  }
  if (!result.error.empty()) {
    result.result = CommandResult::Usage;
    result.error += "\n(see orvane-cli --help)";
    // Clearing the command means no command runs. The options are still returned so that --json
    // can shape the error.
    o.command.clear();
    // --json still shapes the error: the caller reads it from here.
    result.options = o;
    return result;
  }

  o.command = app.get_subcommands().front()->get_name();
  // Only values actually given are copied. The map's default empty strings are skipped, so
  // CommandOption returns nullopt for an option that was left out.
  for (const auto& [name, value] : values[o.command])
    if (app.get_subcommands().front()->get_option(name)->count() > 0)
      o.commandValues[name] = value;
  // A flag appears in commandFlags only when it was set, so an absent name means off.
  for (const auto& [name, set] : flags[o.command])
    if (set) o.commandFlags.insert(name);
  o.words = words[o.command];
  result.options = o;
  return result;
}

std::optional<std::string> CommandOption(const CliOptions& options, const std::string& name) {
  const auto it = options.commandValues.find(name);
  if (it == options.commandValues.end()) return std::nullopt;
  return it->second;
}

bool CommandFlag(const CliOptions& options, const std::string& name) {
  // A value option counts as present too, so DbCommand can refuse "--records DIR" for init through
  // this check.
  return options.commandFlags.count(name) > 0 || options.commandValues.count(name) > 0;
}

const std::vector<std::string>& CommandWords(const CliOptions& options) { return options.words; }

}  // namespace orvane::cli
