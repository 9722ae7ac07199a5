#include "core/device/ReceiveDispatcher.h"

#include <string>
#include <string_view>

#include "core/device/UiMessages.h"
#include "core/protocol/CommandTable.h"
#include "core/protocol/NumberText.h"

namespace orvane {

static_assert(std::atomic<PendingCommand>::is_always_lock_free,
              "the pending command is published to the polling thread without a lock");

namespace {

constexpr std::string_view kDegreeSign = "\xC2\xB0";  // "°" in UTF-8

}  // namespace

void CReceiveDispatcher::On68(std::span<const std::uint8_t> chunk) {
  text_.Reset();  // a sentence cut short by a protocol change
  while (true) {
    // Read afresh for each frame: an acknowledgement before it may have changed them.
    const Frame68Context context{
        exchange_.deviceModel.load(), exchange_.deviceAddress.load(),
        exchange_.pending.load().kind == CommandKind::QueryInstallMode};
    const auto decoded = frame68_.Next(chunk, context, exchange_.trafficLog);
    if (!decoded) return;
    Apply(*decoded);
  }
}

void CReceiveDispatcher::OnText(std::span<const std::uint8_t> chunk) {
  // Switched from the 68 protocol right after a start byte: the text protocol is not heard
  // until a transmission, the reply timeout or an open cuts that frame off, as before.
  if (frame68_.AtLengthByte()) return;
  frame68_.Reset();
  while (const auto decoded = text_.Next(chunk, exchange_.trafficLog)) Apply(*decoded);
}

void CReceiveDispatcher::CutOffMessage() {
  frame68_.Reset();
  text_.Reset();
}

void CReceiveDispatcher::ResetForPortClose() {
  missCount = 0;
  goodFrameCount = 0;
  foreignFrameCount = 0;
  declinationSeen = false;
}

int CReceiveDispatcher::TakeGoodFrameCount() {
  const int frames = goodFrameCount;
  goodFrameCount = 0;
  return frames;
}

void CReceiveDispatcher::Apply(const Decoded68& decoded) {
  exchange_.rxState = RxState::Idle;  // a message ended: the send path waits no more
  switch (decoded.kind) {
    case Decoded68::Kind::Reading:
      ++goodFrameCount;
      if (decoded.angles.status) exchange_.attitudeStatus = *decoded.angles.status;
      AcceptReading(decoded.angles.reading);
      return;
    case Decoded68::Kind::Foreign:
      foreignAgreeing =
          decoded.address == lastForeignAddress && foreignFrameCount > 0 ? foreignAgreeing + 1 : 1;
      lastForeignAddress = decoded.address;
      ++foreignFrameCount;
      return;
    case Decoded68::Kind::BadSum:
      ++missCount;
      ui_.Post(WM_MISCOUNT);
      return;
    case Decoded68::Kind::Reply:
      ApplyReply(decoded.reply);
      return;
    case Decoded68::Kind::Abandoned:
      // An angle frame's length, but not our model's: the module is likely another model.
      if (decoded.length == kLengthAngle || decoded.length == kLengthAngleWithStatus) {
        ++otherModelFrameCount;
        otherModelLength = decoded.length;
      }
      return;
  }
}

void CReceiveDispatcher::ApplyReply(const Reply68& reply) {
  // A value that failed its check is not taken: the command waits on and is repeated.
  if (!reply.sumOk && (reply.carriesValue || reply.address != exchange_.deviceAddress.load()))
    return;
  const CommandKind pendingKind = exchange_.pending.load().kind;
  switch (reply.length) {
    case kLengthStatus: {
      const std::uint8_t value = reply.data[0];
      if (value == 0) {
        uimsg::PostCommandDone(ui_, reply.command);
      } else if (pendingKind == CommandKind::QueryInstallMode) {
        events_.InstallModeReported(1);
        ClearPending();
      } else if (reply.command == kReplySampleCount) {
        events_.SampleCountReceived(std::to_string(value));
        // A late count completes nothing else that waits.
        if (pendingKind == CommandKind::TakeSample) ClearPending();
      }
      // Any other value: the pending command stays and is repeated.
      return;
    }
    case kLengthDeclination: {
      declinationSeen = true;
      const auto degrees = static_cast<float>(DecodeBcdDeclination(reply.data.data()));
      std::string text = FormatAngle(degrees);
      exchange_.displayTexts.declination = text;
      events_.DeclinationReceived(text.append(kDegreeSign));
      // Only the query it answers: a late reply (the probe's) leaves a waiting Set waiting.
      if (pendingKind == CommandKind::QueryDeclination) ClearPending();
      return;
    }
    default:  // an acknowledgement, with or without data: complete it before the next byte
      uimsg::SendCommandDone(ui_, reply);
      return;
  }
}

void CReceiveDispatcher::Apply(const DecodedText& decoded) {
  exchange_.rxState = RxState::Idle;
  switch (decoded.kind) {
    case DecodedText::Kind::Reading:
      AcceptReading(AttitudeReading{decoded.angles.roll, decoded.angles.pitch, decoded.angles.yaw});
      return;
    case DecodedText::Kind::NotANumber:
      ++missCount;
      ui_.Post(WM_MISCOUNT);
      return;
    case DecodedText::Kind::Reply:
      uimsg::PostCommandDone(ui_, 0);
      return;
    case DecodedText::Kind::FailedCheck:  // dropped silently, not counted
      return;
  }
}

void CReceiveDispatcher::AcceptReading(const AttitudeReading& reading) {
  exchange_.attitudeReading = reading;
  exchange_.displayTexts.roll = FormatAngle(reading.roll);
  exchange_.displayTexts.pitch = FormatAngle(reading.pitch);
  exchange_.displayTexts.yaw = FormatAngle(reading.yaw);
  ++readingCount;
  events_.ReadingAccepted();
}

void CReceiveDispatcher::ClearPending() { exchange_.pending.store(PendingCommand{}); }

}  // namespace orvane
