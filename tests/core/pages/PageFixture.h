#pragma once
// A device page on a headless host and a manual clock, with the main window replaced by a
// recorder of what the page hands it: every message to transmit and every reported kind,
// in order.

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/window/AppState.h"
#include "core/runtime/HeadlessControlHost.h"
#include "core/runtime/UiThread.h"
#include "core/pages/DevicePage.h"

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

class PageFixture : public ::testing::Test {
 protected:
  PageFixture() {
    state.languageIndex = 1;
    ui.SetHandler([this](UiMessage msg, std::uintptr_t w, std::intptr_t) -> std::intptr_t {
      if (msg == UiMessage::WM_TX_SEND) sent.push_back(Describe(*reinterpret_cast<const TxBuffer*>(w)));
      if (msg == UiMessage::WM_PENDING_COMMAND) sent.push_back(Kind(static_cast<int>(w)));
      return 0;
    });
  }

  std::string Describe(const TxBuffer& buffer) const {
    std::string bytes(reinterpret_cast<const char*>(buffer.bytes.data()), buffer.length);
    if (!bytes.empty() && bytes[0] != '\x68') return bytes;
    std::string out;
    for (unsigned char b : bytes) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X", b);
      out += (out.empty() ? "" : " ") + std::string(hex);
    }
    return out;
  }

  void Use(DeviceModel model, ProtocolKind protocol) {
    state.deviceModel = model;
    state.protocolKind = protocol;
  }

  CManualClock clock;
  CCoreEventLoop loop{clock};
  CUiThread ui{loop};
  AppState state;
  CHeadlessControlHost host{loop};
  CStringTable strings{Language::English};
  PageContext ctx{state, ui, host, strings};
  std::vector<std::string> sent;  // frames as hex, text commands as text, "kind n"
};

}  // namespace orvane::test
