// The device settings as typed operations: each input gives its outcome and exactly the bytes
// (and the awaited kind) that leave for the module — nothing at all when refused or not possible.

#include <functional>
#include <optional>

#include "core/device/DeviceFixture.h"
#include "core/device/SettingOperations.h"

namespace orvane::test {
namespace {

using Ops = CSettingOperations;

// One table row: the name tags each failure, the protocol is written into the shared state before
// the action runs, and the expected sent list holds every message in order, empty when nothing
// should leave.
struct Case {
  const char* name;
  ProtocolKind protocol;
  std::function<Outcome(Ops&)> action;
  Outcome outcome;
  std::vector<std::string> sent;
};

// Shared expected outcomes; Refused builds one with its reason so rows stay short.
const Outcome kSent = Outcome::Sent();
const Outcome kNotPossible = Outcome::NotPossible();
Outcome Refused(Refusal why) { return Outcome::Refused(why); }

constexpr auto k68 = ProtocolKind::Frame68;
constexpr auto kText = ProtocolKind::Text;
// The awaited-kind marker that frequency, polling and output-mode rows expect, built from
// CommandKind::SetFrequency rather than a bare number.
const std::string kAwaitFrequency = Kind(static_cast<int>(CommandKind::SetFrequency));

class SettingOperationsTest : public DeviceFixture {
 protected:
  Ops ops{device};

  // Rows run one after another on one fixture, so device state left by a row (polling, output
  // mode) is seen by the next. Each row clears sent first, so it checks only its own messages.
  // Kind and refusal are compared field by field so a failure names the row.
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      state.protocolKind = c.protocol;
      sent.clear();
      Outcome outcome;
      Do([&] { outcome = c.action(ops); });
      EXPECT_EQ(outcome.kind, c.outcome.kind) << c.name;
      EXPECT_EQ(outcome.refusal, c.outcome.refusal) << c.name;
      EXPECT_EQ(sent, c.sent) << c.name;
    }
  }
};

// The address accepts 0 to 238 and refuses 239, -1 and no number at all. The baud and frequency
// arguments are list positions, with -1 meaning nothing chosen; entry 5 is accepted in the 68
// protocol but refused in text. Declination accepts 99.9 and refuses 100. Any refused or
// not-possible row must leave sent empty.
TEST_F(SettingOperationsTest, EachSetChecksItsValueAndSendsItsCommand) {
  Check({
      {"address 0", k68, [](Ops& o) { return o.SetModuleAddress(0); }, kSent,
       {Frame(0x0F, {0x00}), Kind(21)}},
      {"address 238", k68, [](Ops& o) { return o.SetModuleAddress(238); }, kSent,
       {Frame(0x0F, {0xEE}), Kind(21)}},
      {"address 239", k68, [](Ops& o) { return o.SetModuleAddress(239); },
       Refused(Refusal::BadNewAddress), {}},
      {"address -1", k68, [](Ops& o) { return o.SetModuleAddress(-1); },
       Refused(Refusal::BadNewAddress), {}},
      {"address not a number", k68, [](Ops& o) { return o.SetModuleAddress(std::nullopt); },
       Refused(Refusal::BadNewAddress), {}},
      {"address in text", kText, [](Ops& o) { return o.SetModuleAddress(5); }, kNotPossible, {}},

      {"baud 115200", k68, [](Ops& o) { return o.SetModuleBaud(5); }, kSent,
       {Frame(0x0B, {0x05}), Kind(16)}},
      {"baud none chosen", k68, [](Ops& o) { return o.SetModuleBaud(-1); },
       Refused(Refusal::NoBaudChosen), {}},
      {"baud 9600 in text", kText, [](Ops& o) { return o.SetModuleBaud(2); }, kSent,
       {Text("#BA4H=16T"), Kind(16)}},
      {"baud 115200 in text", kText, [](Ops& o) { return o.SetModuleBaud(5); },
       Refused(Refusal::BaudNotInProtocol), {}},

      {"frequency entry 3", k68, [](Ops& o) { return o.SetOutputFrequency(3); }, kSent,
       {Frame(0x0C, {0x03}), kAwaitFrequency}},
      {"frequency entry 2 in text", kText, [](Ops& o) { return o.SetOutputFrequency(2); }, kSent,
       {Text("#BAD=2"), Kind(22)}},
      {"frequency none chosen", k68, [](Ops& o) { return o.SetOutputFrequency(-1); },
       Refused(Refusal::NoFrequencyChosen), {}},

      {"declination -5.7", k68, [](Ops& o) { return o.SetDeclination(-5.7); }, kSent,
       {Frame(0x06, {0x10, 0x57}), Kind(17)}},
      {"declination 99.9", k68, [](Ops& o) { return o.SetDeclination(99.9); }, kSent,
       {Frame(0x06, {0x09, 0x99}), Kind(17)}},
      {"declination 100", k68, [](Ops& o) { return o.SetDeclination(100.0); },
       Refused(Refusal::BadDeclination), {}},
      {"declination not a number", k68, [](Ops& o) { return o.SetDeclination(std::nullopt); },
       Refused(Refusal::BadDeclination), {}},
      {"declination in text", kText, [](Ops& o) { return o.SetDeclination(1.0); }, kNotPossible,
       {}},
  });
}

// Every row here expects an empty sent list, even the accepted one, because the rate changes only
// local state.
TEST_F(SettingOperationsTest, ThePollingRateIsTheToolsOwnAndSendsNothing) {
  Check({
      {"polling 10 Hz", k68, [](Ops& o) { return o.SetPollingRate(10.0); }, kSent, {}},
      {"polling 1001 Hz", k68, [](Ops& o) { return o.SetPollingRate(1001.0); },
       Refused(Refusal::BadPollingRate), {}},
      {"polling -1 Hz", k68, [](Ops& o) { return o.SetPollingRate(-1.0); },
       Refused(Refusal::BadPollingRate), {}},
      {"polling in text", kText, [](Ops& o) { return o.SetPollingRate(10.0); }, kNotPossible, {}},

  });
  // Only the 10 Hz row was accepted, so the state shows it: 1000 ms / 10 Hz = 100 ms. The refused
  // and not-possible rows left it unchanged.
  EXPECT_TRUE(state.pollingActive);
  EXPECT_EQ(state.pollPeriodMs, 100);
}

// A tiny rate such as 1e-9 Hz polls once an hour, not at a period that overflows.
TEST_F(SettingOperationsTest, ATinyPollingRateGivesAPeriodThatFits) {
  // Called directly, outside Check. 1000 / 1e-9 would be 1e12 ms, far past an int; the expected
  // period is capped at 3'600'000 ms.
  EXPECT_EQ(ops.SetPollingRate(1e-9), Outcome::Sent());
  EXPECT_EQ(state.pollPeriodMs.load(), 3'600'000);
}

// Starting polling sends the frequency command with 0 and sets Answer mode; choosing Auto sends 1
// and turns polling off. The second Check sees the state the first left.
TEST_F(SettingOperationsTest, PollingAndOutputModeFollowEachOther) {
  Check({{"start", k68, [](Ops& o) { return o.StartPolling(); }, kSent,
          {Frame(0x0C, {0x00}), kAwaitFrequency}}});
  EXPECT_TRUE(state.pollingActive);
  EXPECT_EQ(state.outputMode, OutputMode::Answer);

  Check({{"auto output", k68, [](Ops& o) { return o.ChooseOutputMode(OutputMode::Auto); }, kSent,
          {Frame(0x0C, {0x01}), kAwaitFrequency}}});
  EXPECT_FALSE(state.pollingActive);
  EXPECT_EQ(state.outputMode, OutputMode::Auto);

  // In text, starting and stopping polling are both not possible, and nothing is sent.
  Check({{"start in text", kText, [](Ops& o) { return o.StartPolling(); }, kNotPossible, {}},
         {"stop in text", kText, [](Ops& o) { return o.StopPolling(); }, kNotPossible, {}}});
}

TEST_F(SettingOperationsTest, NothingIsSentOrAwaitedWhileThePortIsClosed) {
  // The port stays closed for every row below, so each valid request must come back not possible
  // with nothing sent.
  device.ClosePort();
  Check({
      {"start", k68, [](Ops& o) { return o.StartPolling(); }, kNotPossible, {}},
      {"output mode", k68, [](Ops& o) { return o.ChooseOutputMode(OutputMode::Auto); },
       kNotPossible, {}},
      {"address", k68, [](Ops& o) { return o.SetModuleAddress(1); }, kNotPossible, {}},
      {"baud", k68, [](Ops& o) { return o.SetModuleBaud(2); }, kNotPossible, {}},
      {"frequency", k68, [](Ops& o) { return o.SetOutputFrequency(1); }, kNotPossible, {}},
      {"declination", k68, [](Ops& o) { return o.SetDeclination(1.0); }, kNotPossible, {}},
      // A bad value is still refused, so the user learns of it before opening a port.
      {"bad address", k68, [](Ops& o) { return o.SetModuleAddress(300); },
       Refused(Refusal::BadNewAddress), {}},
  });
}

}  // namespace
}  // namespace orvane::test
