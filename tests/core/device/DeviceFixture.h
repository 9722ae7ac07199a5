#pragma once
// The real device stack over an open fake link and a manual clock, without any window: what
// leaves for the module and which kind then waits for an acknowledgement, in order.

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "core/device/DeviceEvents.h"
#include "core/device/DeviceStack.h"
#include "core/device/DeviceState.h"
#include "core/device/Outcome.h"
#include "core/device/UiMessages.h"
#include "core/protocol/ExchangeState.h"
#include "core/runtime/Clock.h"
#include "core/runtime/EventLoop.h"
#include "core/settings/Language.h"
#include "support/FakeLink.h"

namespace orvane::test {

/// A 68 frame with its sum, as "68 05 00 50 04 59", computed here independently.
inline std::string Frame(std::uint8_t command, std::initializer_list<std::uint8_t> data = {},
                         std::uint8_t address = 0) {
  std::vector<std::uint8_t> bytes{0x68, static_cast<std::uint8_t>(data.size() + 4), address, command};
  bytes.insert(bytes.end(), data.begin(), data.end());
  std::uint8_t sum = 0;
  for (std::size_t i = 1; i < bytes.size(); ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
  bytes.push_back(sum);
  std::string out;
  for (std::uint8_t b : bytes) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", b);
    out += (out.empty() ? "" : " ") + std::string(hex);
  }
  return out;
}

/// A text command: `body` ("#F33.4=2") with its exclusive-or checksum and CR LF.
inline std::string Text(const std::string& body) {
  std::uint8_t sum = 0;
  for (std::size_t i = 1; i < body.size(); ++i) sum ^= static_cast<std::uint8_t>(body[i]);
  char tail[6];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
  return body + tail;
}

inline std::string Kind(int kind) { return "kind " + std::to_string(kind); }

/// The bytes of a frame written as "68 05 00 8C 00 91".
inline std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 3)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

/// Keeps what the device control reported.
struct RecordedEvents : CDeviceEvents {
  void CommandFinished(const CommandDone& done) override { finished.push_back(done); }
  void ProbeDone(const ProbeResult& result) override { probes.push_back(result); }
  void CalibrationResults(int x, int y, int z) override { results.push_back({x, y, z}); }
  void ReadingAccepted() override { ++readings; }
  std::vector<CommandDone> finished;
  std::vector<ProbeResult> probes;
  std::vector<std::vector<int>> results;
  int readings = 0;
};

/// What the device layer and the pages work on, without the window's own state.
struct DeviceTestState : ExchangeState, DeviceState, LanguageState {};

class DeviceFixture : public ::testing::Test {
 protected:
  DeviceFixture() {
    state.languageIndex = Language::English;
    device.OpenPort({3, 9600, 'N'});
  }

  /// Runs `action`; `sent` gets what left for the module, then "kind n" when the action left
  /// a command waiting for its acknowledgement.
  /// An action returning an Outcome is expected to have been sent.
  template <typename Action>
  void Do(Action&& action) {
    state.pending.store(PendingCommand{});
    if constexpr (std::is_same_v<std::invoke_result_t<Action>, Outcome>)
      EXPECT_EQ(action(), Outcome::Sent());
    else
      action();
    CollectWrites();
    const PendingCommand pending = state.pending.load();
    if (pending.state != 0) sent.push_back(Kind(static_cast<int>(pending.kind)));
  }
  /// Runs the loop for `duration`, collecting what left meanwhile.
  void RunFor(Ms duration) {
    loop.RunFor(duration);
    CollectWrites();
  }

  void CollectWrites() {
    for (const std::string& bytes : link.writes) sent.push_back(Describe(bytes));
    link.writes.clear();
  }

  static std::string Describe(const std::string& bytes) {
    if (!bytes.empty() && bytes[0] != '\x68') return bytes;
    std::string out;
    for (unsigned char b : bytes) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", b);
      out += (out.empty() ? "" : " ") + std::string(hex);
    }
    return out;
  }

  /// `bytes` arrive from the module as one chunk, as the serial reader hands them over.
  void Receive(const std::string& bytes) {
    const UiMessage message =
        state.protocolKind.load() == ProtocolKind::Text ? WM_RX_NMEA : WM_RX_68;
    uimsg::SendChunk(ui, message,
                     {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, 3);
    CollectWrites();
  }

  void Use(DeviceModel model, ProtocolKind protocol) {
    state.deviceModel = model;
    state.protocolKind = protocol;
  }

  CManualClock clock;
  CCoreEventLoop loop{clock};
  DeviceTestState state;
  FakeLink link;
  RecordedEvents events;
  CDeviceStack stack{state, state, loop, events, link};
  CDeviceControl& device = stack.Control();
  CUiThread& ui = stack.Ui();
  std::vector<std::string> sent;  // frames as hex, text commands as text, "kind n"
};

}  // namespace orvane::test
