#pragma once
// The real serial engine against a simulated module over a real pseudo-terminal, in a
// temporary runtime root, with the test thread as the UI thread.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/TempRoot.h"
#include "core/window/AppState.h"
#include "core/runtime/EventLoop.h"
#include "core/runtime/UiThread.h"
#include "core/serial/SerialMessages.h"
#include "core/serial/SerialPort.h"
#include "sim/PortLink.h"
#include "sim/PseudoTerminal.h"
#include "sim/SimModule.h"
#include "sim/SimRunner.h"
#include "sim/SimWire.h"

namespace orvane::test {

class SerialLinkTest : public ::testing::Test {
 protected:
  struct Chunk {
    std::string bytes;
    int portNumber;
  };
  struct PromptSeen {
    std::string text, caption;
  };

  static constexpr int kCom = 12;  // two digits on purpose

  void SetUp() override {
    ui.SetHandler([this](UiMessage message, std::uintptr_t w, std::intptr_t) -> std::intptr_t {
      if (message == WM_LINK_LOST) linkLost.push_back(static_cast<int>(w));
      return 0;
    });
    port = MakePort();
  }

  std::unique_ptr<CSerialPort> MakePort() {
    auto engine = std::make_unique<CSerialPort>(ui, [this](std::span<const std::uint8_t> bytes, int portNumber) {
      EXPECT_TRUE(ui.IsUiThread());
      chunks.push_back({std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), portNumber});
      if (onChunk) onChunk();
    });
    engine->Ports().SetRoots({root.Config() / "ports"});
    engine->SetPromptHandler(
        [this](const std::string& text, const std::string& caption, PromptIcon) {
          prompts.push_back({text, caption});
        });
    return engine;
  }

  /// A module on a fresh pseudo-terminal, linked as COM `com` (replacing a dead link).
  void StartModule(sim::SimConfig config = {}, int com = kCom) {
    runner.reset();
    // Our old link goes first: its device number may belong to someone else by now.
    if (terminal) sim::RemovePortLink(root.Path(), com, terminal->SlavePath());
    module = std::make_unique<sim::CSimModule>(config);
    std::string error;
    terminal = sim::CPseudoTerminal::Open(&error);
    ASSERT_TRUE(terminal) << error;
    ASSERT_TRUE(sim::CreatePortLink(root.Path(), com, terminal->SlavePath(), &error)) << error;
    runner = std::make_unique<sim::CSimRunner>(*module, *terminal);
    runner->Start();
  }

  bool OpenPort(int com = kCom, int baud = 9600, char parity = 'N') {
    state.lineSettings = {com, baud, parity};
    if (!port->Open(state.lineSettings)) return false;
    port->StartReader();
    return true;
  }

  /// Makes sure the reader is past its start (which discards what arrived before it) with
  /// one declination query and its reply; then forgets the chunks.
  void SyncWithReader() {
    const std::string reply = sim::Frame68(module->Settings().address, 0x87,
                                           sim::BcdDeclination(module->Settings().declination));
    Write(sim::Frame68(module->Settings().address, 0x07));
    ASSERT_TRUE(WaitFor([&] { return AllReceived().find(reply) != std::string::npos; }));
    chunks.clear();
  }

  /// Runs the UI loop until `done` holds (checked at least every 5 ms) or 10 s passed.
  bool WaitFor(const std::function<bool()>& done, Ms limit = Ms(10000)) {
    const CEventLoop::TimerKey key{this, 0};
    loop.StartTimer(key, Ms(5), [] {});
    const bool ok = loop.RunUntil(done, limit);
    loop.StopTimer(key);
    return ok;
  }

  std::string AllReceived() const {
    std::string all;
    for (const auto& chunk : chunks) all += chunk.bytes;
    return all;
  }

  void Write(const std::string& bytes) {
    port->RequestWrite(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }

  TempRoot root;
  CRealClock clock;
  CCoreEventLoop loop{clock};
  CUiThread ui{loop};
  AppState state;
  std::vector<Chunk> chunks;
  std::vector<int> linkLost;  // the port numbers of WM_LINK_LOST
  std::vector<PromptSeen> prompts;
  std::function<void()> onChunk;
  // Declared before the engine so the engine goes first: the port closes before the
  // module's side does.
  std::unique_ptr<sim::CSimModule> module;
  std::unique_ptr<sim::CPseudoTerminal> terminal;
  std::unique_ptr<sim::CSimRunner> runner;
  std::unique_ptr<CSerialPort> port;
};

}  // namespace orvane::test
