#pragma once
// A simulated compass module: the module's side of the 68 frame protocol and of the text
// protocol, without any I/O. The caller feeds it the bytes the tool sent and asks it, with
// the time, what it sends; CSimRunner connects it to a pseudo-terminal.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "SimWire.h"

namespace orvane::sim {

struct Attitude {
  double pitch = 0, roll = 0, yaw = 0;
  bool operator==(const Attitude&) const = default;
};

struct ReplayScript;

/// A heading error in degrees: at true heading h the module reports h − At(h), where
/// At(h) = a + b·sin h + c·cos h + d·sin 2h + e·cos 2h.
struct HeadingDeviation {
  double a = 0, b = 0, c = 0, d = 0, e = 0;
  double At(double heading) const;
  bool operator==(const HeadingDeviation&) const = default;
};

struct SimConfig {
  int model = 0;              // 0 … 13
  bool textProtocol = false;  // auto output as "$" sentences (else 68 angle frames)
  std::uint8_t address = 0;
  int frequencyCode = 0;  // 0 answer output; others stream at the model's rate
  double autoRateHz = 0;  // > 0: stream at this rate whatever the code says
  double declination = 0;
  int installMode = 0;  // 0 horizontal, 1 vertical
  int workMode = 0;     // 0 … 2
  bool alarm = false;   // alarm bit of the status byte (models with one)
  bool still = false;   // hold `attitude` instead of moving
  Attitude attitude;
  HeadingDeviation deviation;  // on the yaw of the motion and of a held attitude
  // > 0: the module's line speed. A tool at another speed sees garbage and is not
  // understood; a baud setting moves the line once acknowledged. 0: any speed is fine.
  int baud = 0;
  double replyDelay = 0;  // seconds from a request to the module's reply
  // Faults.
  double noiseBytesPerSecond = 0;  // random bytes between messages
  double badChecksumFraction = 0;  // of everything sent
  int foreignAddress = -1;         // >= 0: some angle frames come from this address
  double foreignFraction = 0.5;
  bool silent = false;  // receives, never sends
  double garbleFraction = 0;  // of every byte sent: replaced by another, as on a noisy line
  double wakeAfter = 0;       // seconds deaf and mute after each opening of the port
  std::uint32_t seed = 1;
  // Playback of a recording: its readings, in auto output, instead of the motion.
  std::shared_ptr<const ReplayScript> replay;
  double replaySpeed = 1;  // 2: twice the recorded pace
  bool replayLoop = false;
};

/// The module's settings as the tool has changed them.
struct SimSettings {
  std::uint8_t address = 0;
  int frequencyCode = 0;
  double declination = 0;
  int installMode = 0;
  int workMode = 0;
  int baudIndex = 2;
  int threshold = 0;
  bool calibrating = false;
  bool autoCalibration = false;
  int samples = 0;
  bool operator==(const SimSettings&) const = default;
};

class CSimModule {
 public:
  explicit CSimModule(SimConfig config);

  /// Bytes from the tool at `now` (seconds); the module's replies are appended to `out`.
  void Receive(std::string_view bytes, double now, std::string& out);
  /// What the module sends by itself up to `now`: auto output, calibration samples, noise.
  void Tick(double now, std::string& out);
  /// Seconds from `now` until Tick has something to send (at most one second).
  double NextDue(double now) const;
  /// The speed the tool's side of the line is at now (0 unknown); matters with a line speed.
  void SetToolBaud(int baud);
  /// The module's line speed now; 0 without one.
  int LineBaud() const;

  /// The attitude the module reports at `now`: a slow, smooth motion, the held one, or the
  /// reading of a recording played last; the yaw with the heading deviation.
  Attitude AttitudeAt(double now) const;
  /// Holds the module still from now on at `attitude` (its true heading in the yaw), as a
  /// turntable would; any thread.
  void Hold(const Attitude& attitude);
  /// Holds it at a new true heading, keeping the pitch and roll it is held at (level when it
  /// was moving); any thread.
  void HoldHeading(double heading);
  /// The attitude it is held at; empty while it moves.
  std::optional<Attitude> Held() const;

  /// The tool opened the port at `now`: with a wake time the module is deaf and mute from
  /// then until it has passed; a recording plays from a second after it is awake (the first
  /// opening only).
  void ToolOpened(double now);
  /// Plays the recording from `at` (seconds, the clock of Tick) on; later calls change nothing.
  void BeginReplay(double at);
  /// Readings of the recording sent so far, and whether the (unlooped) playback is over.
  std::size_t ReplaySent() const;
  bool ReplayEnded() const;

  /// Received messages kept for observation (the most recent ones of a long run).
  static constexpr std::size_t kKeptMessages = 4096;

  // Observation, from any thread.
  /// The messages received, checked or not, oldest first.
  std::vector<WireMessage> Received() const;
  /// All messages received since the start.
  std::size_t ReceivedCount() const;
  SimSettings Settings() const;
  const SimConfig& Config() const { return config_; }

 private:
  void OnFrame(const WireMessage& message, double now, std::string& out);
  void OnText(const WireMessage& message, std::string& out);
  Attitude TrueAttitudeAt(double now) const;
  Attitude ReportedAttitudeAt(double now) const;
  bool Asleep(double now) const { return now < awakeAt_; }
  std::string AngleFrame(double now);
  void TickReplay(double now, std::string& out);
  double ReplayDue(std::size_t row) const;
  std::string DataSentence(double now) const;
  double StreamRate() const;
  /// Appends a message to `out`, applying the checksum fault.
  void Emit(std::string message, bool text, std::string& out);
  void Ack(std::uint8_t command, std::string& out);
  void Status(std::uint8_t command, std::uint8_t value, std::string& out);
  bool Chance(double fraction);
  /// The tool reads what the module sends, and the module what the tool sends.
  bool Readable() const { return config_.baud <= 0 || toolBaud_ == lineBaud_; }
  /// What `message` looks like to a receiver at the wrong speed.
  std::string Garbled(std::string_view message);
  /// Replaces a fraction of the bytes of `bytes` by others, as a noisy line does.
  void Spoil(std::string& bytes);

  const SimConfig config_;
  mutable std::mutex mutex_;
  SimSettings settings_;
  CWireSplitter splitter_;
  std::vector<WireMessage> received_;
  std::size_t receivedTotal_ = 0;
  std::mt19937 random_;
  std::mt19937 garble_;
  std::mt19937 noisyLine_;
  int lineBaud_ = 0;
  int toolBaud_ = 0;
  int textBaudTold_ = 0;  // a text baud setting waits for "#F33.6=1"
  struct Delayed {
    double due;
    std::string bytes;
  };
  std::deque<Delayed> delayed_;  // replies held back by the reply delay
  std::optional<Attitude> held_;  // turned and held while running
  double awakeAt_ = 0;            // deaf and mute before this
  double nextFrameAt_ = -1;
  double nextNoiseAt_ = 0;
  double nextSampleAt_ = 0;
  // Playback.
  double replayStart_ = -1;   // when the first row is sent; < 0 not yet
  double replayCycle_ = 0;    // recorded seconds of the loops already played
  std::size_t replayNext_ = 0;
  std::size_t replaySent_ = 0;
  bool replayEnded_ = false;
  Attitude replayLast_;
};

}  // namespace orvane::sim
