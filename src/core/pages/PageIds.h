#pragma once
// Control and timer ids of the three device pages (templates 102, 105 and 106), named for
// their role. The attitude row, the declination and the calibration tip and bar have the
// same ids on every template: they are in pageids, each page's own ids in its namespace.

namespace orvane::pageids {

inline constexpr int kRollValue = 1035;
inline constexpr int kPitchValue = 1037;
inline constexpr int kYawValue = 1038;
inline constexpr int kDeclinationValue = 1039;
inline constexpr int kDeclinationGet = 1044;
inline constexpr int kCalTip = 1012;
inline constexpr int kCalProgress = 1048;
// The heading check after a calibration: a button of our own on each calibration page.
inline constexpr int kHeadingCheck = 1110;

// Timers of every page (ids are per window).
inline constexpr int TIMER_REFRESH = 0;        // 250 ms while the page is shown
inline constexpr int TIMER_CAL_COUNTDOWN = 1;  // 1000 ms, started when a calibration start is acknowledged

inline constexpr int kRefreshPeriodMs = 250;
inline constexpr int kCountdownPeriodMs = 1000;

}  // namespace orvane::pageids

// Standard settings page, template 102 (models 0–7).
namespace orvane::showdata {
inline constexpr int kAttitudeGroup = 1083;
inline constexpr int kThresholdGroup = 1084;
inline constexpr int kInstallGroup = 1085;
inline constexpr int kDeclinationGroup = 1086;
inline constexpr int kCalibrationGroup = 1087;
inline constexpr int kRollLabel = 1043;
inline constexpr int kPitchLabel = 1042;
inline constexpr int kYawLabel = 1041;
inline constexpr int kThresholdLabel = 1047;
inline constexpr int kThresholdList = 1045;
inline constexpr int kThresholdSet = 1046;
inline constexpr int kInstallList = 1049;
inline constexpr int kInstallSet = 1050;
inline constexpr int kRadioHorizontal = 1031;  // first of the radio group
inline constexpr int kRadioUpward = 1033;
inline constexpr int kRadioDownward = 1034;
inline constexpr int kDefault = 1036;
inline constexpr int kClear = 1032;
inline constexpr int kCal = 1029;
inline constexpr int kSave = 1030;
}  // namespace orvane::showdata

// Sampling calibration page, template 105 (models 8–12).
namespace orvane::caldlg {
inline constexpr int kAttitudeGroup = 1083;
inline constexpr int kInstallSetGroup = 1097;
inline constexpr int kInstallGetGroup = 1089;
inline constexpr int kDeclinationGroup = 1086;
inline constexpr int kCalModeGroup = 1087;
inline constexpr int kOperationGroup = 1090;
inline constexpr int kResultGroup = 1091;
inline constexpr int kRollLabel = 1043;
inline constexpr int kPitchLabel = 1042;
inline constexpr int kYawLabel = 1041;
inline constexpr int kInstallList = 1049;
inline constexpr int kInstallSet = 1050;
inline constexpr int kInstallReadback = 1051;
inline constexpr int kInstallGet = 1081;
inline constexpr int kCalModeList = 1052;
inline constexpr int kCalModeSet = 1082;
inline constexpr int kSample = 1040;
inline constexpr int kStart = 1053;
inline constexpr int kStop = 1031;
inline constexpr int kSave = 1030;
inline constexpr int kSampleLabel = 1073;
inline constexpr int kSampleValue = 1074;
inline constexpr int kXLabel = 1075;
inline constexpr int kXValue = 1076;
inline constexpr int kYLabel = 1077;
inline constexpr int kYValue = 1078;
inline constexpr int kZLabel = 1079;
inline constexpr int kZValue = 1080;
}  // namespace orvane::caldlg

// VNX660 page, template 106 (model 13).
namespace orvane::vnx660 {
inline constexpr int kAttitudeGroup = 1083;
inline constexpr int kWorkModeGroup = 1084;
inline constexpr int kThresholdGroup = 1085;
inline constexpr int kDeclinationGroup = 1086;
inline constexpr int kCalibrationGroup = 1087;
inline constexpr int kStateGroup = 1088;
inline constexpr int kRollLabel = 1043;
inline constexpr int kPitchLabel = 1042;
inline constexpr int kYawLabel = 1041;
inline constexpr int kThresholdLabel = 1047;
inline constexpr int kThresholdBox = 1045;  // editable: the threshold is typed
inline constexpr int kThresholdSet = 1046;
inline constexpr int kWorkModeList = 1094;
inline constexpr int kWorkModeSet = 1095;
inline constexpr int kStateLabel = 1049;
inline constexpr int kRadioHorizontal = 1031;
inline constexpr int kStart = 1029;
inline constexpr int kSave = 1030;
}  // namespace orvane::vnx660
