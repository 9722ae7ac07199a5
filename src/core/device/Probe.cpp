#include "core/device/Probe.h"

#include <algorithm>

#include "core/protocol/CommandTable.h"

namespace orvane {

namespace {

// Numbered as the main window's timer of the original design.
constexpr int TIMER_PROBE = 1;  // 500 ms, one-shot; again while nothing answers
constexpr Ms kProbePeriod{500};
constexpr int kPollPeriodAnswerMs = 100;

}  // namespace

CProbe::CProbe(ExchangeState& exchange, DeviceState& device, CEventLoop& loop,
               CReceiveDispatcher& receive, CNMEA0183& codec, CPollingSwitch& polling,
               CDeviceEvents& events)
    : exchange_(exchange),
      device_(device),
      loop_(loop),
      receive_(receive),
      codec_(codec),
      polling_(polling),
      events_(events) {}

CProbe::~CProbe() { loop_.StopTimer({this, TIMER_PROBE}); }

void CProbe::Start(ProbeQuery query) {
  receive_.foreignFrameCount = 0;
  receive_.foreignAgreeing = 0;
  readingsBefore_ = receive_.readingCount;
  query_ = query;
  endsAt_ = loop_.Clock().Now() + listenLimit_;
  Ask();
  loop_.StartTimer({this, TIMER_PROBE}, kProbePeriod, [this] { OnTimer(); });
}

bool CProbe::IsProbing() const { return loop_.IsTimerRunning({this, TIMER_PROBE}); }

void CProbe::Ask() {
  const bool frame68 = exchange_.protocolKind.load() == ProtocolKind::Frame68;
  if (query_ == ProbeQuery::Declination && frame68) codec_.SendCommand68(kCmdQueryDeclination);
  if (query_ == ProbeQuery::Angles) codec_.SendCommand68(kCmdQueryAngles);
}

bool CProbe::HeardAnything() const {
  return receive_.goodFrameCount != 0 || receive_.foreignFrameCount != 0 || ReadingsHeard() > 0 ||
         receive_.declinationSeen;
}

void CProbe::OnTimer() {
  const Ms left = endsAt_ - loop_.Clock().Now();
  if (!HeardAnything() && left > Ms(0)) {
    // A module still powering up: ask again and listen on.
    Ask();
    loop_.StartTimer({this, TIMER_PROBE}, std::min(left, kProbePeriod), [this] { OnTimer(); });
    return;
  }
  loop_.StopTimer({this, TIMER_PROBE});
  ProbeResult result;
  result.address = exchange_.deviceAddress.load();
  const bool frame68 = exchange_.protocolKind.load() == ProtocolKind::Frame68;
  // Sentences of the text protocol count no frames: their readings tell the same.
  if (receive_.goodFrameCount != 0 || (!frame68 && ReadingsHeard() > 0)) {
    // Angle frames arrived unasked: the module sends by itself, with our address.
    result.finding = ProbeResult::Finding::AutoOutput;
    device_.outputMode = OutputMode::Auto;
  } else if (receive_.foreignAgreeing >= 2) {
    // Only frames of another address, two checked ones agreeing: a module that streams at an
    // address nobody told us.
    result.address = receive_.lastForeignAddress;
    exchange_.deviceAddress = result.address;
    result.finding = ProbeResult::Finding::AutoOutput;
    device_.outputMode = OutputMode::Auto;
  } else if (receive_.declinationSeen) {
    result.finding = ProbeResult::Finding::Answered;
    device_.outputMode = OutputMode::Answer;
    polling_.Set(true, kPollPeriodAnswerMs);
  }
  events_.ProbeDone(result);
}

}  // namespace orvane
