#pragma once
// A UI thread with a recording main-window handler, the receive paths and the builders over
// one exchange state: what the tests of this folder drive.

#include <string>
#include <vector>

#include "core/protocol/ExchangeState.h"
#include "core/protocol/Nmea0183.h"
#include "core/protocol/ReceivePaths.h"
#include "core/protocol/UiMessages.h"
#include "core/runtime/EventLoop.h"
#include "core/runtime/UiThread.h"

namespace orvane::test {

/// One message that reached the main window: sent (handled during the call) or posted.
struct UiRecord {
  UiMessage msg;
  bool posted;
  bool operator==(const UiRecord&) const = default;
};

inline UiRecord Sent(UiMessage msg) { return {msg, false}; }
inline UiRecord Posted(UiMessage msg) { return {msg, true}; }

/// Records the calls out of the receive paths as short texts; a reading also shows its texts,
/// to prove they were set first.
class RecordingEvents final : public CReceiveEvents {
 public:
  explicit RecordingEvents(const ExchangeState& state) : state_(state) {}
  void DeclinationReceived(const std::string& text) override { Call("label " + text); }
  void SampleCountReceived(const std::string& text) override { Call("sample " + text); }
  void InstallModeReported(int entry) override { Call("install " + std::to_string(entry)); }
  void ReadingAccepted() override {
    const DisplayTexts& t = state_.displayTexts;
    Call("reading " + t.roll + " " + t.pitch + " " + t.yaw);
  }

  std::vector<std::string> calls;
  std::string logAtLastCall;  // the traffic log as any event found it

 private:
  void Call(std::string text) {
    calls.push_back(std::move(text));
    logAtLastCall = state_.trafficLog;
  }

  const ExchangeState& state_;
};

class ProtocolHarness {
 public:
  ProtocolHarness() {
    ui.SetHandler([this](UiMessage msg, std::uintptr_t wParam, std::intptr_t) -> std::intptr_t {
      messages.push_back({msg, draining_});
      if (msg == UiMessage::WM_TX_SEND) {
        const TxBuffer& buffer = uimsg::UnpackTx(wParam, 0).buffer;
        transmitted.emplace_back(reinterpret_cast<const char*>(buffer.bytes.data()),
                                 buffer.length);
      }
      return 0;
    });
  }

  /// One chunk through the 68 path, then the posted messages.
  void Rx68(std::string_view chunk) {
    paths.OnRx68(reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size());
    Drain();
  }
  void RxText(std::string_view chunk) {
    paths.OnRxText(reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size());
    Drain();
  }
  void Drain() {
    draining_ = true;
    while (loop.PumpOnce()) {
    }
    draining_ = false;
  }

  CManualClock clock;
  CCoreEventLoop loop{clock};
  CUiThread ui{loop};
  ExchangeState state;
  RecordingEvents events{state};
  CReceivePaths paths{state, ui, events};
  CNMEA0183 codec{state, ui};
  std::vector<UiRecord> messages;
  std::vector<std::string> transmitted;  // the TxBuffers handed over, as bytes

 private:
  bool draining_ = false;
};

}  // namespace orvane::test
