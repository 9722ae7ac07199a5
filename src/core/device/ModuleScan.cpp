#include "core/device/ModuleScan.h"

#include <algorithm>
#include <array>

#include "core/protocol/Frame68.h"
#include "core/protocol/TextCodec.h"

namespace orvane {

namespace {

constexpr std::array<int, 6> kCommonFirst = {9600, 115200, 4800, 19200, 38400, 2400};
constexpr std::size_t kQuickRates = 4;
constexpr std::array<char, 3> kParities = {'N', 'E', 'O'};
// A start bit, eight data bits, a parity bit and a stop bit: the most a byte can take.
constexpr long long kBitsPerByte = 11;
constexpr long long kQueryBytes = 5;
constexpr long long kReplyBytes = 7;
// The longest text sentence, CR LF included.
constexpr long long kSentenceBytes = 82;
// The slowest output a module sends by itself: one message a second.
constexpr Ms kSlowestOutputPeriod{1000};
constexpr Ms kListenMargin{150};
constexpr Ms kLateReplies{300};
// A reply may be slow; the one confirming a credited address is given plenty of time.
constexpr Ms kConfirmWait{1000};
constexpr std::size_t kMaxSentence = 120;

/// The time `bytes` take on the line at `baud`, rounded up to whole milliseconds.
Ms LineTime(long long bytes, int baud) {
  const long long bits = bytes * kBitsPerByte * 1000;
  return Ms((bits + baud - 1) / baud);
}

bool IsHexDigit(std::uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsStartByte(std::uint8_t b) { return b == kFrameStart || b == '$' || b == '#'; }

bool IsFrameClass(std::uint8_t length) {
  switch (length) {
    case kLengthAck:
    case kLengthStatus:
    case kLengthDeclination:
    case kLengthAckWithData:
    case kLengthAngle:
    case kLengthAngleWithStatus: return true;
    default: return false;
  }
}

}  // namespace

ScanPlan MakeScanPlan(bool quick, bool allParities, char parity, Ms replyWait) {
  ScanPlan plan;
  plan.replyWait = replyWait;
  const std::size_t rates = quick ? kQuickRates : kCommonFirst.size();
  const std::vector<char> parities = allParities
                                         ? std::vector<char>(kParities.begin(), kParities.end())
                                         : std::vector<char>{parity};
  for (char p : parities)
    for (std::size_t i = 0; i < rates; ++i) plan.lines.push_back({kCommonFirst[i], p});
  const int lastAddress = quick ? 1 : kMaxModuleAddress;
  for (int a = 0; a <= lastAddress; ++a) plan.addresses.push_back(a);
  return plan;
}

Ms ListenTime(int baud) {
  return kSlowestOutputPeriod + LineTime(kSentenceBytes, baud) + kListenMargin;
}

Ms QueryTime(int baud, Ms replyWait) {
  return LineTime(kQueryBytes + kReplyBytes, baud) + replyWait;
}

Ms LateReplyTime() { return kLateReplies; }

Ms ConfirmTime(int baud, Ms replyWait) { return QueryTime(baud, replyWait) + kConfirmWait; }

Ms WorstCaseTime(const ScanPlan& plan) {
  Ms total{0};
  for (const ScanLine& line : plan.lines)
    total += ListenTime(line.baud) +
             QueryTime(line.baud, plan.replyWait) * static_cast<long long>(plan.addresses.size()) +
             LateReplyTime();
  return total;
}

// Of the messages complete in the pending bytes, the one that ends first is heard (on a tie,
// the one that starts first) and everything up to its end is dropped. That choice depends
// on the bytes alone, not on how they were cut into chunks: while a message ending earlier
// is still awaited, none ending later can be complete. It also keeps a false start that
// claims more bytes than ever come from holding back a reply behind it.
void CScanDecoder::Feed(std::span<const std::uint8_t> bytes) {
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  for (;;) {
    std::size_t firstAwaited = pending_.size();
    std::size_t bestEnd = pending_.size() + 1;
    HeardMessage best;
    for (std::size_t at = 0; at < pending_.size() && at < bestEnd; ++at) {
      if (!IsStartByte(pending_[at])) continue;
      HeardMessage heard;
      const int length = TryAt(at, heard);
      if (length == 0) firstAwaited = std::min(firstAwaited, at);
      if (length > 0 && at + static_cast<std::size_t>(length) < bestEnd) {
        bestEnd = at + static_cast<std::size_t>(length);
        best = heard;
      }
    }
    if (bestEnd > pending_.size()) {
      // Nothing complete: what lies before the first start still awaited leads nowhere.
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(firstAwaited));
      return;
    }
    heard_.push_back(best);
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(bestEnd));
  }
}

int CScanDecoder::TryAt(std::size_t at, HeardMessage& heard) {
  const std::span<const std::uint8_t> p = std::span<const std::uint8_t>(pending_).subspan(at);
  const std::size_t have = p.size();
  if (p[0] == kFrameStart) {
    if (have < 2) return 0;
    const std::uint8_t length = p[1];
    if (!IsFrameClass(length)) return -1;
    if (have < std::size_t{length} + 1u) return 0;
    if (Checksum68(&p[1], length - 1u) != p[length]) return -1;
    heard = {HeardMessage::Kind::Frame, p[2]};
    if (length == kLengthDeclination)
      heard.kind = HeardMessage::Kind::Reply;
    else if (length == kLengthAngle || length == kLengthAngleWithStatus)
      heard.kind = HeardMessage::Kind::Stream;
    return length + 1;
  }
  // A sentence: printable characters up to CR, ending in "*" and two hexadecimal digits.
  std::size_t end = 1;
  while (end < have && end <= kMaxSentence && p[end] >= 0x20 && p[end] < 0x7F) ++end;
  if (end > kMaxSentence) return -1;
  if (end == have) return 0;
  if (p[end] != '\r' || end < 4 || p[end - 3] != '*' || !IsHexDigit(p[end - 2]) ||
      !IsHexDigit(p[end - 1]) || !TextChecksumOk(p.first(end + 1)))
    return -1;
  heard = {HeardMessage::Kind::Sentence, -1};
  return static_cast<int>(end + 1);
}

std::vector<HeardMessage> CScanDecoder::Take() {
  std::vector<HeardMessage> heard;
  heard.swap(heard_);
  return heard;
}

void CScanDecoder::Reset() {
  pending_.clear();
  heard_.clear();
}

void CScanEvidence::Add(const HeardMessage& message) {
  switch (message.kind) {
    case HeardMessage::Kind::Sentence: ++sentences_; break;
    case HeardMessage::Kind::Stream:
      ++streamCounts_[static_cast<std::size_t>(message.address & 0xFF)];
      ++streams_;
      break;
    case HeardMessage::Kind::Reply: replies_.push_back(message.address); break;
    case HeardMessage::Kind::Frame: break;
  }
}

std::optional<ScanFinding> CScanEvidence::Streaming(const ScanLine& line) const {
  if (sentences_ >= 2) return ScanFinding{line, ProtocolKind::Text, -1, OutputMode::Auto};
  const auto most = std::max_element(streamCounts_.begin(), streamCounts_.end());
  if (*most >= 2)
    return ScanFinding{line, ProtocolKind::Frame68, static_cast<int>(most - streamCounts_.begin()),
                       OutputMode::Auto};
  return std::nullopt;
}

std::optional<int> CScanEvidence::TakeReply() {
  if (replies_.empty()) return std::nullopt;
  const int address = replies_.front();
  replies_.clear();
  return address;
}

bool CScanEvidence::RepliedFrom(int address) const {
  return std::find(replies_.begin(), replies_.end(), address) != replies_.end();
}

}  // namespace orvane
