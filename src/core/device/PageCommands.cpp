/*
 * Works out, for each model, which page buttons exist and which commands send anything in a given
 * protocol. PageOffers looks up the model's page kind with ModelInfoOf and hands the question to
 * that page's offer table. PageOffersPosition narrows the calibration radios further. The two
 * KindOf functions map a radio to the command kinds sent for it.
 */
#include "core/device/PageCommands.h"

#include "core/protocol/ModelTable.h"

namespace orvane {

namespace {

// Models of the standard settings page with the controls other models lack.
bool HasEveryStandardControl(DeviceModel model) { return model == 5 || model == 6; }
bool IsVnx510(DeviceModel model) { return model == 7; }

// QueryDeclination, StartCalibration and SaveCalibration appear on every standard page. Model 7
// also gets SetInstallMode and RestoreFactory, but not SetThreshold or ClearCalibration, which
// only models 5 and 6 get.
bool StandardOffers(DeviceModel model, PageCommand command) {
  switch (command) {
    case PageCommand::QueryDeclination:
    case PageCommand::StartCalibration:
    case PageCommand::SaveCalibration: return true;
    case PageCommand::SetThreshold:
    case PageCommand::ClearCalibration: return HasEveryStandardControl(model);
    case PageCommand::SetInstallMode:
    case PageCommand::RestoreFactory: return HasEveryStandardControl(model) || IsVnx510(model);
    default: return false;
  }
}

// The model is not consulted, so every sampling page offers the same eight buttons.
bool SamplingOffers(PageCommand command) {
  switch (command) {
    case PageCommand::QueryDeclination:
    case PageCommand::SetInstallMode:
    case PageCommand::QueryInstallMode:
    case PageCommand::SetCalibrationMode:
    case PageCommand::TakeSample:
    case PageCommand::StartCalibration:
    case PageCommand::StopCalibration:
    case PageCommand::SaveCalibration: return true;
    default: return false;
  }
}

bool Vnx660Offers(PageCommand command) {
  switch (command) {
    case PageCommand::SetThreshold:
    case PageCommand::SetWorkMode:
    case PageCommand::QueryDeclination:
    case PageCommand::StartCalibration:
    case PageCommand::SaveCalibration: return true;
    default: return false;
  }
}

}  // namespace

bool PageOffers(DeviceModel model, PageCommand command) {
  switch (ModelInfoOf(model).page) {
    case PageKind::Standard: return StandardOffers(model, command);
    case PageKind::Sampling: return SamplingOffers(command);
    case PageKind::Vnx660: return Vnx660Offers(command);
  }
  // Reached only by a page kind that none of the cases above names; such a page offers nothing.
  return false;
}

// A position exists only where the start button does. Horizontal then always passes, Upward needs
// model 5, 6 or 7, and Downward needs 5 or 6.
bool PageOffersPosition(DeviceModel model, CalPosition position) {
  if (!PageOffers(model, PageCommand::StartCalibration)) return false;
  switch (position) {
    case CalPosition::Horizontal: return true;
    case CalPosition::Upward: return HasEveryStandardControl(model) || IsVnx510(model);
    case CalPosition::Downward: return HasEveryStandardControl(model);
  }
  return false;
}

// Every command sends in the 68 protocol. In the other protocol only these six do, so
// QueryDeclination there gives false and CPageOperations reports NotPossible.
bool SendsIn(PageCommand command, ProtocolKind protocol) {
  if (protocol == ProtocolKind::Frame68) return true;
  switch (command) {
    case PageCommand::SetInstallMode:
    case PageCommand::StartCalibration:
    case PageCommand::SaveCalibration:
    case PageCommand::QueryInstallMode:
    case PageCommand::SetCalibrationMode:
    case PageCommand::TakeSample: return true;
    default: return false;
  }
}

CommandKind StartKindOf(CalPosition position) {
  switch (position) {
    case CalPosition::Upward: return CommandKind::StartUpwardCal;
    case CalPosition::Downward: return CommandKind::StartDownwardCal;
    // Horizontal lands here, as does any other position that is not Upward or Downward.
    default: return CommandKind::StartHorizontalCal;
  }
}

CommandKind SaveKindOf(CalPosition position) {
  switch (position) {
    case CalPosition::Upward: return CommandKind::SaveUpwardCal;
    case CalPosition::Downward: return CommandKind::SaveDownwardCal;
    default: return CommandKind::SaveHorizontalCal;
  }
}

}  // namespace orvane
