// Whole device stacks, each over its own serial engine and pseudo-terminal with a simulated
// module on the other side, on one event loop.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/device/DeviceFixture.h"
#include "sim/PortLink.h"
#include "sim/PseudoTerminal.h"
#include "sim/SimModule.h"
#include "sim/SimRunner.h"
#include "support/TempRoot.h"

namespace orvane::test {
namespace {

/// A module on a pseudo-terminal linked as COM `com` of `root`, and a stack of its own.
struct Station {
  Station(const TempRoot& root, int com, const sim::SimConfig& config, CEventLoop& loop)
      : module(config), stack(state, state, loop, events) {
    std::string error;
    terminal = sim::CPseudoTerminal::Open(&error);
    EXPECT_TRUE(terminal) << error;
    EXPECT_TRUE(sim::CreatePortLink(root.Path(), com, terminal->SlavePath(), &error)) << error;
    runner = std::make_unique<sim::CSimRunner>(module, *terminal);
    runner->Start();
    stack.Port()->Ports().SetRoots({root.Config() / "ports"});
    state.languageIndex = Language::English;
    stack.Start();
  }

  sim::CSimModule module;
  std::unique_ptr<sim::CPseudoTerminal> terminal;
  std::unique_ptr<sim::CSimRunner> runner;
  DeviceTestState state;
  RecordedEvents events;
  CDeviceStack stack;  // last in, first out: the port closes before the module's side does
};

// Two stacks at once: one polls a module that answers in the 68 protocol and sets its
// declination, the other hears a module that streams text sentences. Neither sees the
// other's bytes; each decodes its chunks in its own protocol.
TEST(DeviceStack, TwoStacksOnTwoPseudoTerminalsWorkAtOnce) {
  TempRoot root;
  CRealClock clock;
  CCoreEventLoop loop{clock};
  sim::SimConfig answering;
  answering.declination = -5.7;
  sim::SimConfig streaming;
  streaming.textProtocol = true;
  streaming.autoRateHz = 50;
  Station a(root, 3, answering, loop);
  Station b(root, 4, streaming, loop);
  b.state.protocolKind = ProtocolKind::Text;

  ASSERT_TRUE(a.stack.Control().OpenPort({3, 9600, 'N'})) << a.stack.Control().LastOpenFailure();
  ASSERT_TRUE(b.stack.Control().OpenPort({4, 9600, 'N'})) << b.stack.Control().LastOpenFailure();
  a.stack.Control().StartProbe(ProbeQuery::Declination);
  b.stack.Control().StartProbe(ProbeQuery::None);
  ASSERT_TRUE(loop.RunUntil([&] { return a.events.readings >= 10 && b.events.readings >= 10; },
                            Ms(20000)));
  ASSERT_EQ(a.events.probes.size(), 1u);
  EXPECT_EQ(a.events.probes[0].finding, ProbeResult::Finding::Answered);
  ASSERT_EQ(b.events.probes.size(), 1u);
  EXPECT_EQ(b.events.probes[0].finding, ProbeResult::Finding::AutoOutput);
  EXPECT_EQ(a.state.displayTexts.declination, "-5.70");

  ASSERT_EQ(a.stack.Settings().SetDeclination(3.5), Outcome::Sent());
  ASSERT_TRUE(loop.RunUntil([&] { return !a.events.finished.empty(); }, Ms(10000)));
  EXPECT_EQ(a.events.finished[0].completion, Completion::Acknowledged);
  EXPECT_DOUBLE_EQ(a.module.Settings().declination, 3.5);
  EXPECT_DOUBLE_EQ(b.module.Settings().declination, 0);

  EXPECT_NE(a.state.trafficLog.find("Rx: 68 0d 00 84 "), std::string::npos);
  EXPECT_EQ(a.state.trafficLog.find("Rx: $"), std::string::npos);
  EXPECT_NE(b.state.trafficLog.find("Rx: $"), std::string::npos);
  EXPECT_EQ(b.state.trafficLog.find("Tx: "), std::string::npos);  // it only listened
  EXPECT_EQ(a.stack.Receive().missCount + b.stack.Receive().missCount, 0);

  a.stack.Shutdown();
  EXPECT_FALSE(a.state.portOpen);
  const int readings = b.events.readings;
  ASSERT_TRUE(loop.RunUntil([&] { return b.events.readings >= readings + 5; }, Ms(10000)))
      << "the other stack goes on";
}

}  // namespace
}  // namespace orvane::test
