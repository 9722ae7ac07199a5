#include "core/protocol/Frame68Decoder.h"

#include <algorithm>

#include "core/protocol/ModelTable.h"
#include "core/protocol/TrafficText.h"

namespace orvane {

namespace {

bool IsReplyLength(std::uint8_t length) {
  return length == kLengthAck || length == kLengthStatus || length == kLengthDeclination ||
         length == kLengthAckWithData;
}

}  // namespace

std::optional<Decoded68> CFrame68Decoder::Next(std::span<const std::uint8_t>& bytes,
                                               const Frame68Context& context, std::string& log) {
  CTrafficText text(log);
  while (!bytes.empty()) {
    const std::uint8_t b = bytes.front();
    bytes = bytes.subspan(1);
    if (auto decoded = Step(b, context, text)) return decoded;
  }
  return std::nullopt;
}

std::optional<Decoded68> CFrame68Decoder::Step(std::uint8_t b, const Frame68Context& context,
                                               CTrafficText& text) {
  switch (position_) {
    case Position::Start:
      if (b != kFrameStart) return std::nullopt;
      text.Add(kRxPrefix);
      text.AddHex(b);
      count_ = 0;
      Append(b);
      position_ = Position::LengthByte;
      return std::nullopt;
    case Position::LengthByte: {
      text.AddHex(b);
      Append(b);
      if (IsReplyLength(b)) {
        position_ = Position::Reply;
        return std::nullopt;
      }
      if (b == ModelInfoOf(context.model).angleFrameLength) {
        position_ = Position::AngleFrame;
        return std::nullopt;
      }
      // A length of no class ends the line; an angle frame of the other model group is cut
      // off without a line end.
      if (b != kLengthAngle && b != kLengthAngleWithStatus) text.Add(kLineEnd);
      position_ = Position::Start;
      Decoded68 abandoned;
      abandoned.length = b;
      return abandoned;
    }
    case Position::AngleFrame:
    case Position::Reply: {
      Append(b);
      text.AddHex(b);
      if (count_ <= frame_[1]) return std::nullopt;  // a frame is its length + 1 bytes
      const bool angles = position_ == Position::AngleFrame;
      position_ = Position::Start;
      return angles ? CompleteAngleFrame(context, text) : CompleteReply(context, text);
    }
  }
  return std::nullopt;
}

// 68 0D 00 84 00 10 00 01 80 05 03 59 99 1C — model 0: pitch 10.00, roll 180.05, yaw 359.99
Decoded68 CFrame68Decoder::CompleteAngleFrame(const Frame68Context& context, CTrafficText& text) {
  text.Add(kLineEnd);
  const std::span<const std::uint8_t> frame(frame_.data(), count_);
  Decoded68 decoded;
  // The sum first: on a noisy line the address byte may be the one that flipped.
  if (Checksum68(&frame[1], frame.size() - 2) != frame.back()) {
    decoded.kind = Decoded68::Kind::BadSum;
  } else if (frame[2] != context.address) {
    decoded.kind = Decoded68::Kind::Foreign;
    decoded.address = frame[2];
  } else {
    decoded.kind = Decoded68::Kind::Reading;
    // Complete and of this model's angle class: it always decodes.
    decoded.angles = *DecodeAngleFrame(frame, context.model);
  }
  return decoded;
}

// 68 05 00 8C 00 91 — status 0: done;  68 06 00 87 10 57 F4 — declination -5.7
Decoded68 CFrame68Decoder::CompleteReply(const Frame68Context& context, CTrafficText& text) {
  Decoded68 decoded;
  decoded.kind = Decoded68::Kind::Reply;
  Reply68& reply = decoded.reply;
  reply.length = frame_[1];
  reply.address = frame_[2];
  reply.command = frame_[3];
  std::copy(frame_.begin() + 4, frame_.begin() + static_cast<std::ptrdiff_t>(count_ - 1),
            reply.data.begin());
  reply.sumOk = Checksum68(&frame_[1], count_ - 2) == frame_[count_ - 1];
  reply.carriesValue =
      reply.length == kLengthDeclination || reply.length == kLengthAckWithData ||
      (reply.length == kLengthStatus && (reply.data[0] != 0 || context.statusIsValue));
  // Said on the reply's own line: a flipped bit must not pass unnoticed as the module's value.
  if (!reply.sumOk && reply.carriesValue) text.Add(kFailedCheckNote);
  text.Add(kLineEnd);
  return decoded;
}

}  // namespace orvane
