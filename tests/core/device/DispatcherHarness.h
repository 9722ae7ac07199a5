#pragma once
// The receive dispatcher over one exchange state, with a UI thread whose handler records the
// messages it gets (sent: handled during the call; posted: afterwards) and the reports it
// makes: what the dispatcher's tests drive.

#include <string>
#include <string_view>
#include <vector>

#include "core/device/ReceiveDispatcher.h"
#include "core/device/UiMessages.h"
#include "core/protocol/ExchangeState.h"
#include "core/runtime/EventLoop.h"
#include "core/runtime/UiThread.h"

namespace orvane::test {

/// One message that reached the handler: sent (handled during the call) or posted.
struct UiRecord {
  UiMessage msg;
  bool posted;
  bool operator==(const UiRecord&) const = default;
};

inline UiRecord Sent(UiMessage msg) { return {msg, false}; }
inline UiRecord Posted(UiMessage msg) { return {msg, true}; }

/// Records the reports as short texts; a reading also shows its texts, to prove they were
/// set first.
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
  std::string logAtLastCall;  // the traffic log as any report found it

 private:
  void Call(std::string text) {
    calls.push_back(std::move(text));
    logAtLastCall = state_.trafficLog;
  }

  const ExchangeState& state_;
};

class DispatcherHarness {
 public:
  DispatcherHarness() {
    ui.SetHandler([this](UiMessage msg, std::uintptr_t, std::intptr_t) -> std::intptr_t {
      messages.push_back({msg, draining_});
      return 0;
    });
  }

  /// One chunk through the 68 path, then the posted messages.
  void Rx68(std::string_view chunk) {
    receive.On68(Bytes(chunk));
    Drain();
  }
  void RxText(std::string_view chunk) {
    receive.OnText(Bytes(chunk));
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
  CReceiveDispatcher receive{state, ui, events};
  std::vector<UiRecord> messages;

 private:
  static std::span<const std::uint8_t> Bytes(std::string_view chunk) {
    return {reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size()};
  }

  bool draining_ = false;
};

}  // namespace orvane::test
