/*
 * Applies one plan setting to the module and, where the model allows, reads it back as a
 * measurement. Each case sends through the settings or page operations and returns at the first
 * unacknowledged command or failed wait. Otherwise it either compares the value read back with
 * s.value or records why there is none.
 */
#include "core/plan/SetStepKind.h"

#include <cmath>

#include "core/device/PageCommands.h"
#include "core/plan/Measurements.h"
#include "core/protocol/ModelTable.h"
#include "core/protocol/UserInput.h"
#include "core/serial/BaudRates.h"

namespace orvane::plan {

namespace {

// The module keeps its declination in tenths of a degree.
constexpr double kDeclinationResolution = 0.05;

}  // namespace

void CSetStepKind::Run(CStepContext& context, StepResult& step) const {
  const SetStep& s = fields_;
  const std::string name(SettingName(s.setting));
  // Truncated toward zero for the integer settings, so 2.7 → 2.
  const int whole = static_cast<int>(s.value);
  CStepDevice& device = context.Device();
  CSettingOperations& settings = device.Settings();
  CPageOperations& pages = device.Pages();
  const DeviceModel model = context.Plan().modelIndex;
  switch (s.setting) {
    case Setting::Declination: {
      if (!context.Acknowledged(settings.SetDeclination(s.value), step, name)) return;
      auto& receive = device.Receive();
      // Cleared before the query, so only a declination report after it counts.
      receive.declinationSeen = false;
      if (!context.Sent(pages.QueryDeclination(), step, "declination query")) return;
      if (!context.Await([&] { return receive.declinationSeen; }, context.Timeout()))
        return context.Failed(step, "no declination read back", WaitResult::NoAnswer);
      // Unparsable text becomes NaN, which fails the read-back.
      const auto value = ParseFiniteNumber(device.Exchange().displayTexts.declination);
      // A tolerance of 0.05 covers the module's tenths: set 3.14 and read 3.1 is 0.04 off and
      // passes.
      step.Add(ReadBack(name, value.value_or(NAN), s.value, kDeclinationResolution, "deg"));
      return;
    }
    case Setting::Address:
    case Setting::Baud: {
      const bool baud = s.setting == Setting::Baud;
      const Outcome sent = baud ? settings.SetModuleBaud(BaudIndexOf(whole)) : settings.SetModuleAddress(whole);
      if (!context.Acknowledged(sent, step, name)) return;
      // The one wait covers the reopen at the new rate (after the follow-up in text).
      // Read back: the module answers at the new address or rate.
      step.Add(ReadBack(name, context.Answers() ? s.value : NAN, s.value, 0));
      return;
    }
    case Setting::Frequency:
      if (!context.Acknowledged(settings.SetOutputFrequency(whole), step, name)) return;
      // Only the Frame68 protocol with polling off needs StartPolling. With polling already
      // active, or in text, nothing more is sent.
      if (whole == 0) {
        // Entry 0 is answer output: the module waits to be asked, so the tool asks.
        if (device.Exchange().protocolKind.load() == ProtocolKind::Frame68 &&
            !device.Connection().pollingActive &&
            !context.Acknowledged(settings.StartPolling(), step, "answer output"))
          return;
      } else {
        // A nonzero entry streams, so the context is told streaming changed.
        context.StreamingChanged();
      }
      CStepContext::NotReadBack(step, name, "an output step measures the rate");
      return;
    case Setting::InstallMode: {
      if (!context.Acknowledged(pages.SetInstallMode(whole), step, name)) return;
      // Models that do not offer the query get a not-read-back record instead.
      if (!PageOffers(model, PageCommand::QueryInstallMode))
        return CStepContext::NotReadBack(step, name, "the model has no query for it");
      const int before = device.InstallModeReports();
      if (!context.Sent(pages.QueryInstallMode(), step, "installation mode query")) return;
      if (!context.Await([&] { return device.InstallModeReports() > before; }, context.Timeout()))
        return context.Failed(step, "no installation mode read back", WaitResult::NoAnswer);
      // Read back once the report count has risen past its value from before the query.
      step.Add(ReadBack(name, *device.InstallMode(), s.value, 0));
      return;
    }
    case Setting::Threshold: {
      // Not waited for (the module need not acknowledge it): whether it did is recorded.
      const int before = device.UnawaitedAcknowledgements();
      // VNX660 models take the value itself; other models take the entry index.
      context.SentOnce(ModelInfoOf(model).page == PageKind::Vnx660 ? pages.SetThresholdValue(s.value)
                                                                   : pages.SetThreshold(whole));
      if (context.Ended()) return;
      const bool acknowledged = device.UnawaitedAcknowledgements() > before;
      CStepContext::NotReadBack(step, name, "the module does not report it");
      step.Add({"acknowledged", acknowledged, {}, nullptr, TestOutcome::Pass});
      return;
    }
    case Setting::WorkMode: {
      context.SentOnce(pages.SetWorkMode(whole));
      if (!HasStatusByte(model))
        return CStepContext::NotReadBack(step, name, "the model's readings carry no status");
      // Read back from the status of the readings that follow.
      if (!context.ReadingsFlow(step)) return;
      const AttitudeStatus& status = device.Exchange().attitudeStatus;
      const int before = context.Readings();
      // Waits for a new reading whose status shows the requested mode. If new readings keep
      // another mode, the wait runs out and the last mode seen is compared, which fails.
      const bool seen =
          context.Await([&] { return context.Readings() > before && status.workMode == whole; }, context.Timeout());
      if (context.Readings() == before) {
        if (!context.Ended()) context.Failed(step, "no reading arrived", WaitResult::NoAnswer);
        return;
      }
      // When seen, the requested mode is recorded and passes.
      step.Add(ReadBack(name, seen ? whole : status.workMode, s.value, 0));
      return;
    }
  }
}

}  // namespace orvane::plan
