#pragma once
// The receive decoder of the 68 protocol. It walks the received bytes one at a time through
// a small state machine whose state (where in a frame it stands, the frame so far) survives
// between chunks, so a frame may be split anywhere and one chunk may hold several. It says
// what each frame was and writes the traffic text of every byte it walks; what to do with a
// frame is its caller's business.
//
// 68 → length byte → (short reply | angle frame) → complete after length + 1 bytes. Bytes
// between frames are dropped unlogged until the next start byte.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/protocol/Frame68.h"
#include "core/protocol/ProtocolTypes.h"

namespace orvane {

class CTrafficText;

/// What the decoder is told of the exchange, read afresh for every frame.
struct Frame68Context {
  DeviceModel model = 0;       // which angle frames are ours (length 13 or 14) and their order
  std::uint8_t address = 0;    // an angle frame of another address is foreign
  bool statusIsValue = false;  // a status reply answers a query now, so even its 0 is a value
};

/// A short reply: 68, length (4, 5, 6 or 8), address, command, data, sum.
struct Reply68 {
  std::uint8_t length = 0;
  std::uint8_t address = 0;
  std::uint8_t command = 0;
  std::array<std::uint8_t, 4> data{};  // length − 4 bytes: status; declination; status, X, Y, Z
  bool sumOk = false;
  // A declination, X/Y/Z, a status other than 0, or a status while one is a value: not a
  // bare acknowledgement.
  bool carriesValue = false;
  bool operator==(const Reply68&) const = default;
};

/// How a frame ended.
struct Decoded68 {
  enum class Kind {
    Reading,    // an angle frame of our address with a right sum
    Foreign,    // an angle frame of another address with a right sum
    BadSum,     // an angle frame with a wrong sum, whatever its address says
    Reply,      // a short reply, its sum right or not
    Abandoned,  // a length byte of no class, or an angle frame of the other model group
  };
  Kind kind = Kind::Abandoned;
  AngleFrame angles;         // Reading
  std::uint8_t address = 0;  // Foreign
  Reply68 reply;             // Reply
  std::uint8_t length = 0;   // Abandoned: the length byte that ended it
  bool operator==(const Decoded68&) const = default;
};

/// Logged on a reply's own line when it carries a value and fails its check.
inline constexpr std::string_view kFailedCheckNote = "(reply failed its check)";

// 68 0D 00 84 00 10 00 01 80 05 03 59 99 1C  — model 0, address 0: a reading, pitch 10.00,
//                                               roll 180.05, yaw 359.99
// 68 06 00 87 10 57 F4                         — a reply: declination -5.7, sum right
class CFrame68Decoder {
 public:
  /// Walks `bytes` from their start until a frame ends, and returns how; `bytes` is left
  /// holding what follows. Nothing once `bytes` is used up inside or between frames. The
  /// traffic text of the bytes walked is appended to `log`: each frame on a line of its own
  /// ("Rx: 68 05 00 8c 00 91 \r\n"), except that an angle frame of the other model group
  /// is cut off without a line end.
  std::optional<Decoded68> Next(std::span<const std::uint8_t>& bytes, const Frame68Context& context,
                                std::string& log);

  /// Between frames again: the frame begun, if any, is forgotten.
  void Reset() { position_ = Position::Start; }
  bool InFrame() const { return position_ != Position::Start; }
  /// Right after a start byte, waiting for the length byte.
  bool AtLengthByte() const { return position_ == Position::LengthByte; }

 private:
  enum class Position { Start, LengthByte, AngleFrame, Reply };
  std::optional<Decoded68> Step(std::uint8_t b, const Frame68Context& context, CTrafficText& text);
  void Append(std::uint8_t b) { frame_[count_++] = b; }
  Decoded68 CompleteAngleFrame(const Frame68Context& context, CTrafficText& text);
  Decoded68 CompleteReply(const Frame68Context& context, CTrafficText& text);

  Position position_ = Position::Start;
  std::array<std::uint8_t, kLengthAngleWithStatus + 1> frame_{};
  std::size_t count_ = 0;
};

}  // namespace orvane
