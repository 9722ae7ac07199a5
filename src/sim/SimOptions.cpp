#include "SimOptions.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

#include "Replay.h"
#include "SimModel.h"

namespace orvane::sim {

namespace {

constexpr int kLineBauds[] = {2400, 4800, 9600, 19200, 38400, 115200};

template <typename T>
bool ParseNumber(std::string_view text, T& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end;
}

bool ParseInt(std::string_view text, int low, int high, int& value) {
  return ParseNumber(text, value) && value >= low && value <= high;
}

bool ParseAttitude(std::string_view text, Attitude& a) {
  double parts[3];
  for (int i = 0; i < 3; ++i) {
    const auto comma = text.find(',');
    if ((comma == std::string_view::npos) != (i == 2)) return false;
    if (!ParseNumber(text.substr(0, comma), parts[i])) return false;
    if (i < 2) text.remove_prefix(comma + 1);
  }
  a = {parts[0], parts[1], parts[2]};
  return true;
}

}  // namespace

SimOptions ParseSimOptions(int argc, const char* const* argv) {
  SimOptions options;
  SimConfig& c = options.config;
  std::string replayPath;
  bool paced = false;
  for (int i = 1; i < argc && options.error.empty(); ++i) {
    const std::string_view option = argv[i];
    const auto bad = [&](std::string_view why) {
      options.error = std::string(option) + ": " + std::string(why);
    };
    if (option == "--help" || option == "-h") {
      options.help = true;
      continue;
    }
    if (option == "--version") {
      options.version = true;
      continue;
    }
    if (option == "--alarm") {
      c.alarm = true;
      continue;
    }
    if (option == "--silent") {
      c.silent = true;
      continue;
    }
    if (option == "--loop") {
      c.replayLoop = true;
      paced = true;
      continue;
    }
    if (option == "--verbose") {
      options.verbose = true;
      continue;
    }
    if (i + 1 >= argc) {
      bad(option.starts_with("--") ? "needs a value" : "unknown option");
      break;
    }
    const std::string_view value = argv[++i];
    int number = 0;
    double real = 0;
    if (option == "--root") {
      options.root = std::string(value);
    } else if (option == "--com") {
      if (!ParseInt(value, 1, 255, options.com)) bad("a port number 1 to 255");
    } else if (option == "--model") {
      c.model = SimModelIndex(value);
      if (c.model < 0) bad("a model name (e.g. VNX520) or number 0 to 13");
    } else if (option == "--protocol") {
      if (value == "68")
        c.textProtocol = false;
      else if (value == "nmea" || value == "NMEA0183")
        c.textProtocol = true;
      else
        bad("68 or nmea");
    } else if (option == "--address") {
      if (ParseInt(value, 0, 255, number))
        c.address = static_cast<std::uint8_t>(number);
      else
        bad("an address 0 to 255");
    } else if (option == "--frequency") {
      if (!ParseInt(value, 0, 255, c.frequencyCode)) bad("a frequency code 0 to 255");
    } else if (option == "--rate") {
      if (!ParseNumber(value, c.autoRateHz) || c.autoRateHz <= 0 || c.autoRateHz > 10000)
        bad("a rate in Hz, above 0 and up to 10000");
    } else if (option == "--declination") {
      if (!ParseNumber(value, c.declination) || c.declination < -99.9 || c.declination > 99.9)
        bad("degrees, -99.9 to 99.9");
    } else if (option == "--install-mode") {
      if (!ParseInt(value, 0, 1, c.installMode)) bad("0 (horizontal) or 1 (vertical)");
    } else if (option == "--work-mode") {
      if (!ParseInt(value, 0, 2, c.workMode)) bad("0, 1 or 2");
    } else if (option == "--attitude") {
      c.still = ParseAttitude(value, c.attitude);
      if (!c.still) bad("pitch,roll,yaw in degrees");
    } else if (option == "--noise") {
      if (!ParseNumber(value, c.noiseBytesPerSecond) || c.noiseBytesPerSecond < 0)
        bad("bytes per second");
    } else if (option == "--bad-checksum") {
      if (!ParseNumber(value, c.badChecksumFraction) || c.badChecksumFraction < 0 ||
          c.badChecksumFraction > 1)
        bad("a fraction 0 to 1");
    } else if (option == "--foreign-address") {
      if (!ParseInt(value, 0, 255, c.foreignAddress)) bad("an address 0 to 255");
    } else if (option == "--foreign-fraction") {
      if (!ParseNumber(value, c.foreignFraction) || c.foreignFraction < 0 || c.foreignFraction > 1)
        bad("a fraction 0 to 1");
    } else if (option == "--baud") {
      if (!ParseInt(value, 1, 4000000, c.baud) ||
          std::find(std::begin(kLineBauds), std::end(kLineBauds), c.baud) == std::end(kLineBauds))
        bad("2400, 4800, 9600, 19200, 38400 or 115200");
    } else if (option == "--reply-delay") {
      if (!ParseNumber(value, c.replyDelay) || !(c.replyDelay >= 0) || c.replyDelay > 60)
        bad("seconds, 0 to 60");
    } else if (option == "--hangup-after") {
      if (!ParseNumber(value, options.hangUpAfter) || options.hangUpAfter <= 0)
        bad("seconds, above 0");
    } else if (option == "--replay") {
      replayPath = std::string(value);
    } else if (option == "--speed") {
      paced = true;
      if (!ParseNumber(value, c.replaySpeed) || !(c.replaySpeed > 0) || c.replaySpeed > 1000)
        bad("a factor of the recorded pace, above 0 and up to 1000");
    } else if (option == "--seed") {
      if (ParseNumber(value, real) && real >= 0 && real < 4294967296.0)
        c.seed = static_cast<std::uint32_t>(real);
      else
        bad("a whole number");
    } else {
      options.error = std::string(option) + ": unknown option";
    }
  }
  if (options.error.empty() && !options.help && paced && replayPath.empty())
    options.error = "--speed and --loop need --replay: the recording to play";
  if (options.error.empty() && !options.help && !replayPath.empty()) {
    std::string why;
    if (auto script = ReadReplayFile(replayPath, why))
      c.replay = std::make_shared<const ReplayScript>(std::move(*script));
    else
      options.error = "--replay: " + why;
  }
  if (options.error.empty() && !options.help && !options.root.empty() && options.com == 0)
    options.error = "--root needs --com: the port number to register";
  return options;
}

std::string SimHelpText() {
  return R"(orvane-sim: a simulated compass module on a pseudo-terminal.

Usage: orvane-sim [--com N [--root DIR]] [options]

The module answers the angle and declination queries, acknowledges every
settings and calibration command of the 68 frame protocol and the text commands
("#" replies), and in auto output streams angle frames or "$" sentences while
its attitude moves slowly. It prints the device it listens on, and with --com
registers it as port COM<N> of the orvane installed beside it: the link COM<N>
in ~/.config/orvane/ports ($XDG_CONFIG_HOME/orvane/ports), or in config/ports
of the runtime root when orvane runs from a portable folder or the build tree.
The link is removed again on exit, also on Ctrl-C.

Port:
  --com N               register the module as COM<N>, 1 to 255
  --root DIR            register it in DIR/config/ports instead (needs --com)

Module:
  --model M             model name (TRX110 ... VNX660_665) or index 0 to 13; default 0
  --protocol P          auto output as 68 frames ("68", default) or "$" sentences ("nmea")
  --address A           module address 0 to 255; default 0
  --frequency CODE      output frequency code at start; 0 (default) is answer output,
                        other codes stream at the rate of the model's frequency list
  --rate HZ             stream at HZ whatever the frequency code says
  --declination D       magnetic declination in degrees, -99.9 to 99.9; default 0
  --install-mode M      0 horizontal (default), 1 vertical
  --work-mode M         0, 1 or 2 (in the status byte of models 5, 6, 13); default 0
  --alarm               set the alarm bit of the status byte (models 5, 6, 13)
  --attitude P,R,Y      hold this pitch, roll and yaw instead of moving
  --baud RATE           the module's line speed (2400 ... 115200): requests are understood
                        and what it sends is readable only while the tool's side of the
                        pseudo-terminal is at RATE (parity cannot be told on one); a baud
                        setting moves the line after its acknowledgement, in the text
                        protocol after the "#F33.6=1" that follows it. Default: any speed
  --reply-delay S       answer each request S seconds late; default 0

Playback:
  --replay FILE         send the readings of FILE, a recording of the tool (CSV), in auto
                        output and at the recorded pace, from one second after the tool
                        opens the port; angle queries get no extra reading, so every
                        reading sent is a row of FILE; prints "replay ended" at the end
  --speed X             play X times as fast (0.5 half as fast); default 1
  --loop                start again after the last reading, without end

Faults:
  --noise BPS           random bytes between messages, BPS per second
  --bad-checksum F      send a fraction F (0 to 1) of all messages with a wrong checksum
  --foreign-address A   send some angle frames from address A ...
  --foreign-fraction F  ... a fraction F of them (default 0.5)
  --silent              receive but never answer or stream
  --hangup-after S      hang up (as if unplugged) after S seconds, then exit

Other:
  --seed N              seed of the fault and noise randomness; default 1
  --verbose             print the traffic on standard error: "< " and the bytes received,
                        "> " and the bytes sent, in hexadecimal
  --help                this text
  --version             the version of orvane-sim
)";
}

}  // namespace orvane::sim
