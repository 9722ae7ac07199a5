// The device pages' buttons as typed operations: each input gives its outcome and exactly the
// bytes (and the awaited kind) that leave for the module.

#include <cmath>
#include <functional>
#include <optional>

#include "core/device/DeviceFixture.h"
#include "core/device/PageOperations.h"

namespace orvane::test {
namespace {

using Ops = CPageOperations;

// One button press: the action on the fixture's operations, the outcome kind it must give, and
// exactly what must then be in `sent`, meaning frames as hex, text commands as text, then "kind n"
// if a command is left waiting for its acknowledgement.
struct Case {
  const char* name;
  std::function<Outcome(Ops&)> action;
  Outcome::Kind outcome;
  std::vector<std::string> sent;
};

constexpr auto kSent = Outcome::Kind::Sent;
constexpr auto kNotPossible = Outcome::Kind::NotPossible;
// The three models these tests choose with Use. Below, model 5 calibrates with its own commands,
// model 8 answers an install query, and model 0 refuses that query.
constexpr DeviceModel kTrx110 = 0, kVnx440 = 5, kVnx520 = 8;

// Builds the same "kind n" entry that Do appends when an action leaves a command pending, so
// expected lists name the command kind instead of a number.
std::string Awaits(CommandKind kind) { return Kind(static_cast<int>(kind)); }

class PageOperationsTest : public DeviceFixture {
 protected:
  // Built over the fixture's device control, so every byte it sends ends up in the fake link's
  // writes.
  Ops ops{device};

  // `sent` is cleared before each case so that a case compares only its own writes. Do also resets
  // the pending command first, so a "kind n" entry can never be left over from the case before.
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      sent.clear();
      Outcome outcome;
      // The lambda returns void, so Do does not demand Outcome::Sent. The outcome is compared with
      // the case instead, which lets the NotPossible cases run.
      Do([&] { outcome = c.action(ops); });
      EXPECT_EQ(outcome.kind, c.outcome) << c.name;
      EXPECT_EQ(sent, c.sent) << c.name;
    }
  }
};

// Model 0 over the 68 protocol. Threshold entry 10 is refused and leaves no bytes and no pending
// kind, while entry 3 is sent without waiting for an acknowledgement.
TEST_F(PageOperationsTest, EachButtonSendsItsFrameIn68) {
  Use(kTrx110, ProtocolKind::Frame68);
  Check({
      {"declination query", [](Ops& o) { return o.QueryDeclination(); }, kSent,
       {Frame(0x07), Awaits(CommandKind::QueryDeclination)}},
      {"threshold entry 3", [](Ops& o) { return o.SetThreshold(3); }, kSent, {Frame(0x50, {3})}},
      {"threshold entry 10", [](Ops& o) { return o.SetThreshold(10); }, kNotPossible, {}},
      {"install vertical", [](Ops& o) { return o.SetInstallMode(1); }, kSent,
       {Frame(0x2A, {1}), Awaits(CommandKind::SetInstallMode)}},
      {"default", [](Ops& o) { return o.RestoreFactory(); }, kSent,
       {Frame(0x0E, {0xAA}), Awaits(CommandKind::RestoreFactory)}},
      {"clear", [](Ops& o) { return o.ClearCalibration(); }, kSent,
       {Frame(0x5A), Awaits(CommandKind::ClearCal)}},
      {"start horizontal", [](Ops& o) { return o.StartCalibration(CalPosition::Horizontal); },
       kSent, {Frame(0x08), Awaits(CommandKind::StartHorizontalCal)}},
      {"save upward", [](Ops& o) { return o.SaveCalibration(CalPosition::Upward); }, kSent,
       {Frame(0x52), Awaits(CommandKind::SaveUpwardCal)}},
      {"install query on a standard model", [](Ops& o) { return o.QueryInstallMode(); },
       kNotPossible, {}},
  });
}

TEST_F(PageOperationsTest, ModelsWithAStatusByteCalibrateWithTheirOwnCommands) {
  Use(kVnx440, ProtocolKind::Frame68);
  Check({
      {"start horizontal", [](Ops& o) { return o.StartCalibration(CalPosition::Horizontal); },
       kSent, {Frame(0x41), Awaits(CommandKind::StartHorizontalCal)}},
      {"save horizontal", [](Ops& o) { return o.SaveCalibration(CalPosition::Horizontal); },
       kSent, {Frame(0x51), Awaits(CommandKind::SaveHorizontalCal)}},
  });
}

// Model 8. The typed threshold 12.7 leaves as the single data byte 12.
TEST_F(PageOperationsTest, TheSamplingButtonsAndTheTypedValues) {
  Use(kVnx520, ProtocolKind::Frame68);
  Check({
      {"install query", [](Ops& o) { return o.QueryInstallMode(); }, kSent,
       {Frame(0x41), Awaits(CommandKind::QueryInstallMode)}},
      {"automatic", [](Ops& o) { return o.SetCalibrationMode(true); }, kSent, {Frame(0x44)}},
      {"manual", [](Ops& o) { return o.SetCalibrationMode(false); }, kSent, {Frame(0x43)}},
      {"sample", [](Ops& o) { return o.TakeSample(); }, kSent, {Frame(0x45)}},
      {"stop", [](Ops& o) { return o.StopCalibration(); }, kSent,
       {Frame(0x09), Awaits(CommandKind::StopCal)}},
      {"work mode 2", [](Ops& o) { return o.SetWorkMode(2); }, kSent, {Frame(0x10, {2})}},
      {"work mode 3", [](Ops& o) { return o.SetWorkMode(3); }, kNotPossible, {}},
      {"threshold 12.7", [](Ops& o) { return o.SetThresholdValue(12.7); }, kSent,
       {Frame(0x50, {12})}},
  });
  // The values 256, -1, no value at all and HUGE_VAL are each refused as BadThreshold, and nothing
  // reaches the link.
  for (const std::optional<double> bad : {std::optional<double>(256.0), std::optional<double>(-1.0),
                                          std::optional<double>(),
                                          std::optional<double>(HUGE_VAL)}) {
    sent.clear();
    Outcome outcome;
    Do([&] { outcome = ops.SetThresholdValue(bad); });
    EXPECT_EQ(outcome, Outcome::Refused(Refusal::BadThreshold));
    EXPECT_TRUE(sent.empty());
  }
}

// Text commands carry the exclusive-or sum that Text appends. The buttons with no text command are
// refused rather than sent as 68 frames.
TEST_F(PageOperationsTest, TheTextProtocolSendsItsCommandsAndNothingForTheOthers) {
  Use(kTrx110, ProtocolKind::Text);
  Check({
      {"start horizontal", [](Ops& o) { return o.StartCalibration(CalPosition::Horizontal); },
       kSent, {Text("#F33.4=0"), Awaits(CommandKind::StartHorizontalCal)}},
      {"save downward", [](Ops& o) { return o.SaveCalibration(CalPosition::Downward); }, kSent,
       {Text("#F2FE.2=3"), Awaits(CommandKind::SaveDownwardCal)}},
      {"install horizontal", [](Ops& o) { return o.SetInstallMode(0); }, kSent,
       {Text("$PSILSET,S,1"), Awaits(CommandKind::SetInstallMode)}},
      // No text command: nothing is sent and nothing waits for an acknowledgement.
      {"declination query", [](Ops& o) { return o.QueryDeclination(); }, kNotPossible, {}},
      {"default", [](Ops& o) { return o.RestoreFactory(); }, kNotPossible, {}},
      {"clear", [](Ops& o) { return o.ClearCalibration(); }, kNotPossible, {}},
  });
  // Runs the manual clock's loop for 600 ms, so the follow-up that the install mode command leaves
  // for later goes out and lands last in `sent`.
  RunFor(Ms(600));
  EXPECT_EQ(sent.back(), Text("#F33.6=1"));  // the install mode's follow-up
}

// The fixture's constructor opened the port, so it is closed here first. Every button is then
// refused as NotPossible, with no write and no pending command.
TEST_F(PageOperationsTest, NothingIsSentWhileThePortIsClosed) {
  Use(kVnx520, ProtocolKind::Frame68);
  device.ClosePort();
  Check({
      {"declination query", [](Ops& o) { return o.QueryDeclination(); }, kNotPossible, {}},
      {"clear", [](Ops& o) { return o.ClearCalibration(); }, kNotPossible, {}},
      {"sample", [](Ops& o) { return o.TakeSample(); }, kNotPossible, {}},
      {"threshold", [](Ops& o) { return o.SetThreshold(1); }, kNotPossible, {}},
      {"install mode", [](Ops& o) { return o.SetInstallMode(0); }, kNotPossible, {}},
  });
}

}  // namespace
}  // namespace orvane::test
