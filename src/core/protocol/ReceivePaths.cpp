#include "core/protocol/ReceivePaths.h"

#include <array>
#include <cmath>
#include <span>

#include "core/protocol/Frame68.h"
#include "core/protocol/ModelTable.h"
#include "core/protocol/NumberText.h"
#include "core/protocol/TextCodec.h"

namespace orvane {

static_assert(std::atomic<PendingCommand>::is_always_lock_free,
              "the pending command is published to the polling thread without a lock");

namespace {

constexpr std::string_view kRxPrefix = "Rx: ";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kFailedCheck = "(reply failed its check)";
constexpr std::string_view kDegreeSign = "\xC2\xB0";  // "°" in UTF-8
constexpr std::uint8_t kDataStart = '$';
constexpr std::uint8_t kReplyStart = '#';
constexpr std::uint8_t kCarriageReturn = '\r';

// "%02x " of every byte value, three characters each.
constexpr std::array<char, 256 * 3> MakeHexTable() {
  constexpr char digits[] = "0123456789abcdef";
  std::array<char, 256 * 3> table{};
  for (int b = 0; b < 256; ++b) {
    table[static_cast<std::size_t>(b * 3)] = digits[b >> 4];
    table[static_cast<std::size_t>(b * 3 + 1)] = digits[b & 0x0F];
    table[static_cast<std::size_t>(b * 3 + 2)] = ' ';
  }
  return table;
}
constexpr auto kHexTable = MakeHexTable();

bool IsShortReplyLength(std::uint8_t length) {
  return length == kLengthAck || length == kLengthStatus || length == kLengthDeclination ||
         length == kLengthAckWithData;
}

}  // namespace

void CReceivePaths::OnRx68(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Step68(bytes[i]);
  FlushLog();
}

void CReceivePaths::OnRxText(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) StepText(bytes[i]);
  FlushLog();
}

void CReceivePaths::ResetForPortClose() {
  missCount = 0;
  goodFrameCount = 0;
  foreignFrameCount = 0;
  declinationSeen = false;
}

int CReceivePaths::TakeGoodFrameCount() {
  const int frames = goodFrameCount;
  goodFrameCount = 0;
  return frames;
}

void CReceivePaths::Append(std::uint8_t b) {
  RxFrame& frame = state_.rxFrame;
  frame.bytes[frame.count] = b;
  ++frame.count;  // 8-bit: wraps to 0 after 255
}

void CReceivePaths::FlushLog() {
  state_.trafficLog.append(log_.data(), logLength_);
  logLength_ = 0;
}

void CReceivePaths::Log(char c) {
  if (logLength_ == log_.size()) FlushLog();
  log_[logLength_++] = c;
}

void CReceivePaths::Log(std::string_view text) {
  if (logLength_ + text.size() > log_.size()) FlushLog();
  text.copy(&log_[logLength_], text.size());
  logLength_ += text.size();
}

void CReceivePaths::LogHex(std::uint8_t b) {
  if (logLength_ + 3 > log_.size()) FlushLog();
  const char* hex = &kHexTable[std::size_t{b} * 3];
  log_[logLength_] = hex[0];
  log_[logLength_ + 1] = hex[1];
  log_[logLength_ + 2] = hex[2];
  logLength_ += 3;
}

void CReceivePaths::Step68(std::uint8_t b) {
  RxState& rx = state_.rxState;
  switch (rx) {
    case RxState::LengthByte:
      LogHex(b);
      Append(b);
      if (IsShortReplyLength(b)) {
        rx = RxState::Reply;
      } else if (b == kLengthAngle || b == kLengthAngleWithStatus) {
        // An angle frame of the other model group is abandoned without ending the line.
        rx = b == ModelInfoOf(state_.deviceModel.load()).angleFrameLength ? RxState::Body : RxState::Idle;
      } else {
        Log(kLineEnd);
        rx = RxState::Idle;
      }
      return;
    case RxState::Body:
    case RxState::Reply:
      Append(b);
      LogHex(b);
      if (state_.rxFrame.count > state_.rxFrame.bytes[1]) {
        if (rx == RxState::Body) CompleteAngleFrame();
        else CompleteShortReply();
      }
      return;
    default:  // idle, awaiting a reply, timed out: look for the start byte
      if (b != kFrameStart) return;
      Log(kRxPrefix);
      LogHex(b);
      state_.rxFrame.bytes[0] = b;
      state_.rxFrame.count = 1;
      rx = RxState::LengthByte;
      return;
  }
}

// 68 0D 00 84 00 10 00 01 80 05 03 59 99 1C — model 0: pitch 10.00, roll 180.05, yaw 359.99
void CReceivePaths::CompleteAngleFrame() {
  Log(kLineEnd);
  state_.rxState = RxState::Idle;
  const std::span<const std::uint8_t> frame(state_.rxFrame.bytes.data(), state_.rxFrame.count);
  // Only a frame that began in the other protocol's state can have another length here.
  if (frame[1] != kLengthAngle && frame[1] != kLengthAngleWithStatus) return;

  // The sum first: on a noisy line the address byte may be the one that flipped.
  if (Checksum68(&frame[1], frame.size() - 2) != frame.back()) {
    ++missCount;
    ui_.Post(UiMessage::WM_MISCOUNT);
    return;
  }
  // A frame of another module on the line: remember its address (the probe shows it once two
  // frames agree) and go on scanning, so a frame of ours later in the same chunk is not lost.
  if (frame[2] != state_.deviceAddress.load()) {
    foreignAgreeing = frame[2] == lastForeignAddress && foreignFrameCount > 0 ? foreignAgreeing + 1 : 1;
    lastForeignAddress = frame[2];
    ++foreignFrameCount;
    return;
  }
  ++goodFrameCount;
  const auto decoded = DecodeAngleFrame(frame, state_.deviceModel.load());
  if (!decoded) return;
  if (decoded->status) state_.attitudeStatus = *decoded->status;
  AcceptReading(decoded->reading);
}

// 68 05 00 8C 00 91 — status 0: done;  68 06 00 87 10 57 F4 — declination -5.7
void CReceivePaths::CompleteShortReply() {
  state_.rxState = RxState::Idle;
  const std::span<const std::uint8_t> frame(state_.rxFrame.bytes.data(), state_.rxFrame.count);
  if (!IsShortReplyLength(frame[1])) {
    Log(kLineEnd);
    return;
  }

  // A bare acknowledgement counts with a right sum or our address; a reply that carries a
  // value (the declination, X/Y/Z, a count, the installation mode — whose "horizontal" is a
  // status of 0) only with a right sum: a flipped bit must not pass as the module's value.
  const bool sumOk = Checksum68(&frame[1], frame.size() - 2) == frame.back();
  const CommandKind pendingKind = state_.pending.load().kind;
  const bool carriesValue = frame[1] == kLengthDeclination || frame[1] == kLengthAckWithData ||
                            (frame[1] == kLengthStatus &&
                             (frame[4] != 0 || pendingKind == CommandKind::QueryInstallMode));
  // Said on the reply's own line; the command waits on and is repeated as usual.
  if (!sumOk && carriesValue) Log(kFailedCheck);
  Log(kLineEnd);
  if (!sumOk && (carriesValue || frame[2] != state_.deviceAddress.load())) return;

  switch (frame[1]) {
    case kLengthStatus: {
      const std::uint8_t value = frame[4];
      if (value == 0) {
        ui_.Post(UiMessage::WM_COMMAND_DONE, frame[3]);
      } else if (pendingKind == CommandKind::QueryInstallMode) {
        FlushLog();
        events_.InstallModeReported(1);
        ClearPending();
      } else if (frame[3] == kReplySampleCount) {
        FlushLog();
        events_.SampleCountReceived(std::to_string(value));
        // A late count completes nothing else that waits.
        if (pendingKind == CommandKind::TakeSample) ClearPending();
      }
      // Any other value: the pending command stays and is repeated.
      return;
    }
    case kLengthDeclination: {
      declinationSeen = true;
      const auto degrees = static_cast<float>(DecodeBcdDeclination(&frame[4]));
      std::string text = FormatAngle(degrees);
      state_.displayTexts.declination = text;
      FlushLog();
      events_.DeclinationReceived(text.append(kDegreeSign));
      // Only the query it answers: a late reply (the probe's) leaves a waiting Set waiting.
      if (pendingKind == CommandKind::QueryDeclination) ClearPending();
      return;
    }
    default:  // acknowledgement, with or without data: complete it before the next byte
      FlushLog();
      ui_.Send(UiMessage::WM_COMMAND_DONE, frame[3]);
      return;
  }
}

void CReceivePaths::StepText(std::uint8_t b) {
  RxState& rx = state_.rxState;
  if (rx == RxState::LengthByte) return;  // a 68 frame was cut short by a protocol change
  const char c = static_cast<char>(b);
  if (rx != RxState::Body && rx != RxState::Reply) {
    if (b == kDataStart || b == kReplyStart) {
      Log(kRxPrefix);
      Log(c);
      state_.rxFrame.bytes[0] = b;
      state_.rxFrame.count = 1;
      rx = b == kDataStart ? RxState::Body : RxState::Reply;
      return;
    }
    Log(c);
    return;
  }
  Log(c);
  Append(b);
  if (b != kCarriageReturn) return;
  const RxState kind = rx;
  rx = RxState::Idle;
  CompleteSentence(kind);
}

// $X,12.5,A,-3.25,B,180.1,C*11 — yaw 12.5, pitch -3.25, roll 180.1;  #OK*04 — acknowledgement
void CReceivePaths::CompleteSentence(RxState kind) {
  const std::span<const std::uint8_t> sentence(state_.rxFrame.bytes.data(), state_.rxFrame.count);
  if (!TextChecksumOk(sentence)) return;  // dropped silently, not counted
  if (kind == RxState::Reply) {
    ui_.Post(UiMessage::WM_COMMAND_DONE);
    return;
  }
  const TextAngles angles = ParseDataSentence(sentence);
  if (!std::isfinite(angles.roll) || !std::isfinite(angles.pitch) || !std::isfinite(angles.yaw)) {
    // "nan" or "inf" read as a number: a bad sentence, not a reading.
    ++missCount;
    ui_.Post(UiMessage::WM_MISCOUNT);
    return;
  }
  AcceptReading(AttitudeReading{angles.roll, angles.pitch, angles.yaw});
}

void CReceivePaths::AcceptReading(const AttitudeReading& reading) {
  state_.attitudeReading = reading;
  state_.displayTexts.roll = FormatAngle(reading.roll);
  state_.displayTexts.pitch = FormatAngle(reading.pitch);
  state_.displayTexts.yaw = FormatAngle(reading.yaw);
  FlushLog();  // the events may look at the log
  events_.ReadingAccepted();
}

void CReceivePaths::ClearPending() { state_.pending.store(PendingCommand{}); }

}  // namespace orvane
