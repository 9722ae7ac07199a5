#pragma once
// Finding a module whose line settings and address nobody remembers: the order in which the
// settings are tried, how long each one gets, and what the bytes heard on a line say. Only
// listening and the declination query are used: a scan never changes a module.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/device/DeviceState.h"
#include "core/protocol/ProtocolTypes.h"
#include "core/runtime/Clock.h"

namespace orvane {

/// The highest address a module can be given.
inline constexpr int kMaxModuleAddress = 238;
/// What a module may take to begin its reply, beyond the bytes' time on the line (the
/// module's own work and a USB adapter's latency).
inline constexpr Ms kDefaultReplyWait{30};

struct ScanLine {
  int baud = 0;
  char parity = 'N';
  bool operator==(const ScanLine&) const = default;
};

struct ScanPlan {
  std::vector<ScanLine> lines;  // in the order tried
  std::vector<int> addresses;   // queried in this order at every line
  Ms replyWait = kDefaultReplyWait;
};

/// The common rates first (9600, 115200, 4800, 19200, then 38400 and 2400); `quick` keeps
/// only the first four and the addresses 0 and 1. With `allParities` every rate is tried
/// with N, then E, then O; otherwise with `parity` alone. Addresses: 0 and 1, then 2 to 238.
ScanPlan MakeScanPlan(bool quick, bool allParities, char parity, Ms replyWait = kDefaultReplyWait);

/// Listening for output the module sends by itself: one period of the slowest output
/// (1 Hz) and the longest sentence on the line.
Ms ListenTime(int baud);
/// One address: the query and the declination reply on the line, and the reply wait.
Ms QueryTime(int baud, Ms replyWait);
/// After the last query of a line: replies that come late still count.
Ms LateReplyTime();
/// Asking the credited address once more before believing a reply.
Ms ConfirmTime(int baud, Ms replyWait);
/// The time a scan of `plan` takes when nothing answers (opening the port aside).
Ms WorstCaseTime(const ScanPlan& plan);

/// A checked message heard on the line.
struct HeardMessage {
  enum class Kind {
    Reply,     // a 68 frame of the declination reply's class
    Stream,    // a 68 angle frame: the module sends by itself
    Frame,     // another 68 frame class
    Sentence,  // a text sentence
  };
  Kind kind = Kind::Frame;
  int address = -1;  // the frame's own address byte; -1 for a sentence
  bool operator==(const HeardMessage&) const = default;
};

/// Finds checked 68 frames and text sentences in whatever arrives, garbage from a wrong
/// speed included: a start byte that leads to no valid message is skipped, not the bytes
/// after it.
class CScanDecoder {
 public:
  void Feed(std::span<const std::uint8_t> bytes);
  /// The messages completed since the last call.
  std::vector<HeardMessage> Take();
  /// Forgets partial input (a new line setting).
  void Reset();

 private:
  /// Tries the message starting at `at` of pending_ (a start byte): its length when complete
  /// and valid (with `heard` set), 0 when more bytes are needed, -1 when it starts nothing.
  int TryAt(std::size_t at, HeardMessage& heard);

  std::vector<std::uint8_t> pending_;
  std::vector<HeardMessage> heard_;
};

/// What a scan found.
struct ScanFinding {
  ScanLine line;
  ProtocolKind protocol = ProtocolKind::Frame68;
  int address = -1;  // -1: the text protocol has none
  OutputMode mode = OutputMode::Answer;
  bool operator==(const ScanFinding&) const = default;
};

/// Weighs what one line setting brought. A stream counts once two messages agree, so a
/// stray valid-looking run in garbage is not taken for a module.
class CScanEvidence {
 public:
  void Add(const HeardMessage& message);
  /// A module sending by itself: a text one, or a 68 one with its address.
  std::optional<ScanFinding> Streaming(const ScanLine& line) const;
  /// Some unasked message was heard once: worth listening a little longer.
  bool StreamStarted() const { return sentences_ > 0 || streams_ > 0; }
  bool HasReply() const { return !replies_.empty(); }
  /// The address byte of the first declination reply not yet taken; forgets the others.
  std::optional<int> TakeReply();
  /// Whether a reply from `address` came since the last TakeReply.
  bool RepliedFrom(int address) const;

 private:
  int sentences_ = 0;
  std::array<int, 256> streamCounts_{};  // angle frames by address
  int streams_ = 0;
  std::vector<int> replies_;
};

}  // namespace orvane
