#pragma once
// The commands of the device pages' buttons, which of them a model's page offers, and which
// of them send anything in the text protocol. The one place these facts are written down: the
// pages show their buttons by it and the command-line tool offers its commands by it.

#include "core/protocol/ProtocolTypes.h"

namespace orvane {

enum class PageCommand {
  QueryDeclination,
  SetThreshold,
  SetInstallMode,
  QueryInstallMode,
  RestoreFactory,
  ClearCalibration,
  StartCalibration,
  SaveCalibration,
  StopCalibration,
  SetCalibrationMode,
  TakeSample,
  SetWorkMode,
};

/// The calibration positions of the standard settings page's radios.
enum class CalPosition { Horizontal, Upward, Downward };

/// The page of `model` shows a button for `command`.
bool PageOffers(DeviceModel model, PageCommand command);
/// The page of `model` lets the calibration start and save at `position`.
bool PageOffersPosition(DeviceModel model, CalPosition position);
/// `command` sends something in `protocol`. (Only standard-page models speak the text
/// protocol; the sampling page's 68-only commands go out as 68 frames in either.)
bool SendsIn(PageCommand command, ProtocolKind protocol);

/// The command kinds of a calibration start and save at `position`.
CommandKind StartKindOf(CalPosition position);
CommandKind SaveKindOf(CalPosition position);

}  // namespace orvane
