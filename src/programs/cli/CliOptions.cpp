#include "CliOptions.h"

#include <limits>
#include <set>

#include "core/device/DeviceControl.h"
#include "core/device/RefusalMessage.h"
#include "core/protocol/UserInput.h"

namespace orvane::cli {

namespace {

// Command options that take a value; every other "--x" of a command is a flag.
const std::set<std::string> kValueOptions = {"--count", "--seconds", "--rate", "--mode",
                                             "--unit-id", "--report"};

}  // namespace

std::string UsageText() {
  return R"(Usage: orvane-cli [options] COMMAND [arguments]

Talks to a compass module on a serial port, without a window. Never reads or writes the
window's settings file.

Options:
  --root DIR           runtime root whose config/ports maps COM numbers (default: the
                       ports of the orvane beside this program: ~/.config/orvane/ports
                       when installed, config/ports of its folder when portable)
  --port COM<n>|PATH   the port: a COM number or a device path (default COM1)
  --baud RATE          2400, 4800, 9600, 19200, 38400 or 115200 (default 9600)
  --parity N|O|E       (default N)
  --model NAME         one of the fourteen model names (default TRX110)
  --protocol 68|nmea   binary 68 frames or NMEA 0183 text (default 68)
  --addr N             the module's address, 0-255 (default 0)
  --timeout SECONDS    how long to wait for an answer (default 3)
  --traffic            print the "Tx: "/"Rx: " traffic on standard error
  --help               this text (given alone)
  --version            the program's version (given alone)

Commands:
  ports                          one line per port: COM<n> <device>
  watch [--count N] [--seconds S] [--rate HZ] [--auto]
                                 poll at HZ (default 10) or, with --auto, listen; one line
                                 per reading: roll,pitch,yaw; ends with 0 once nobody reads
                                 its output (| head), and on Ctrl-C, SIGTERM or SIGHUP
  record FOLDER [--seconds S] [--rate HZ] [--auto]
                                 read as watch does and record every reading to a new CSV
                                 file in FOLDER (until Ctrl-C, SIGTERM or SIGHUP without
                                 --seconds; every reading is written then); prints the file
  probe                          mode=answer|auto address=N
  get-declination                the module's magnetic declination
  set-address N                  new module address, 0-238
  set-baud RATE                  new module baud rate (text protocol: 4800, 9600, 19200)
  set-frequency INDEX            auto output at entry INDEX of the model's frequency list
  set-declination DEGREES        new magnetic declination, -99.9 to 99.9

Page commands: the buttons of the model's settings page. What that page lacks or hides
for the model, or sends nothing for in the chosen protocol, is refused.
  set-install-mode 0|1           installation mode: 0 horizontal, 1 vertical
                                 (VNX440_445, VNX450_455, VNX510 and the sampling models)
  get-install-mode               install-mode=0|1 (sampling models VNX520 ... VNX450Q_455)
  set-threshold VALUE            geomagnetic judgment threshold: the list entry 0-9
                                 (VNX440_445, VNX450_455) or a number 0-255 (VNX660_665)
  set-work-mode 0|1|2            only compass, integrated & anti-interference,
                                 integration & no interference (VNX660_665)
  calibrate start|save|stop|clear|default [--mode horizontal|up|down] [--yes]
                                 calibration buttons; --mode picks the position for start
                                 and save (up and down: VNX440_445, VNX450_455; up also
                                 VNX510); stop (sampling models) prints x=X y=Y z=Z when
                                 the module reports them; the 40 s countdown after start
                                 is the window's, not waited for; clear and default erase
                                 the module's calibration and need --yes
  calibration-mode manual|auto   sampling calibration mode (sampling models)
  sample                         take a sample (sampling models); prints samples=N when
                                 the module reports a count within the timeout

Production line (docs/test-plans.md):
  test PLAN.json [--unit-id ID] [--report FILE] [--no-prompt]
                                 run the plan's steps on one connection (probe, Sets with
                                 read-back, readings against limits, output rate, sampling
                                 calibration) and write one JSON record (FILE, default
                                 ID_<time>.json here); with --unit-id also append to ID.log
                                 beside it; prints pass|fail|error, the failed measurements
                                 and the record; --no-prompt: wait at each calibration
                                 position instead of asking on standard error for Enter

set-threshold, set-work-mode, calibration-mode and sample are not acknowledged by the
module: they end with status 0 once sent. The others wait for the acknowledgement.

Exit status: 0 done, 1 no acknowledgement within the timeout, 2 bad arguments or a value
the model or module cannot take (nothing is sent), 3 the port could not be opened,
4 test: the unit failed a limit.
)";
}

std::optional<CliOptions> ParseCliOptions(int argc, char** argv, std::string& error) {
  CliOptions o;
  auto need = [&](int& i, const std::string& name) -> std::optional<std::string> {
    if (i + 1 >= argc) {
      error = name + " needs a value";
      return std::nullopt;
    }
    return std::string(argv[++i]);
  };
  int i = 1;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--", 0) != 0) break;
    if (arg == "--traffic") {
      o.traffic = true;
      continue;
    }
    if (arg == "--json") {
      o.json = true;
      continue;
    }
    auto value = need(i, arg);
    if (!value) return std::nullopt;
    if (arg == "--root") {
      o.root = *value;
    } else if (arg == "--port") {
      o.port = *value;
    } else if (arg == "--baud") {
      const auto baud = ParseWholeNumber(*value, 1, 10'000'000);
      if (!baud) return error = "bad baud rate: " + *value, std::nullopt;
      o.baud = *baud;
    } else if (arg == "--parity") {
      if (*value != "N" && *value != "O" && *value != "E")
        return error = "parity must be N, O or E", std::nullopt;
      o.parity = (*value)[0];
    } else if (arg == "--model") {
      o.model = *value;
    } else if (arg == "--protocol") {
      if (*value != "68" && *value != "nmea") return error = "protocol must be 68 or nmea", std::nullopt;
      o.textProtocol = *value == "nmea";
    } else if (arg == "--addr") {
      const auto address = ParseWholeNumber(*value, std::numeric_limits<int>::min(),
                                            std::numeric_limits<int>::max());
      if (const Refusal why = CDeviceControl::CheckAddress(address); why != Refusal::None)
        return error = RefusalMessageOf(why, Language::English).text, std::nullopt;
      o.address = *address;
    } else if (arg == "--timeout") {
      const auto seconds = ParseFiniteNumber(*value);
      if (!seconds || *seconds <= 0) return error = "bad timeout: " + *value, std::nullopt;
      o.timeoutSeconds = *seconds;
    } else {
      error = "unknown option " + arg;
      return std::nullopt;
    }
  }
  if (i >= argc) {
    error = "no command given";
    return std::nullopt;
  }
  o.command = argv[i++];
  for (; i < argc; ++i) o.arguments.emplace_back(argv[i]);
  return o;
}

std::optional<std::string> CommandOption(const CliOptions& options, const std::string& name) {
  for (std::size_t i = 0; i + 1 < options.arguments.size(); ++i)
    if (options.arguments[i] == name) return options.arguments[i + 1];
  return std::nullopt;
}

bool CommandFlag(const CliOptions& options, const std::string& name) {
  for (const auto& a : options.arguments)
    if (a == name) return true;
  return false;
}

std::vector<std::string> CommandWords(const CliOptions& options) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < options.arguments.size(); ++i) {
    const std::string& a = options.arguments[i];
    if (a.rfind("--", 0) == 0) {
      if (kValueOptions.count(a)) ++i;
      continue;
    }
    words.push_back(a);
  }
  return words;
}

}  // namespace orvane::cli
