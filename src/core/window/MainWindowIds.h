#pragma once
// Control and timer ids of the main window (template 100), named for their role.

namespace orvane::mainwnd {

// Line settings.
inline constexpr int kOpenClose = 1000;
inline constexpr int kComList = 1001;
inline constexpr int kBaudList = 1002;
inline constexpr int kParityList = 1003;
inline constexpr int kComLabel = 1009;
inline constexpr int kBaudLabel = 1010;
inline constexpr int kParityLabel = 1011;
// Model, protocol, output mode and address.
inline constexpr int kStartStop = 1004;
inline constexpr int kModelList = 1005;
inline constexpr int kProtocolList = 1006;
inline constexpr int kOutputModeList = 1007;
inline constexpr int kAddrBox = 1031;
inline constexpr int kOutputModeLabel = 1044;
inline constexpr int kModelLabel = 1008;
inline constexpr int kProtocolLabel = 1096;
inline constexpr int kAddrLabel = 1030;
// Device settings.
inline constexpr int kModuleBaudList = 1013;
inline constexpr int kFrequencyList = 1015;
inline constexpr int kNewAddressBox = 1016;
inline constexpr int kAddressSet = 1032;
inline constexpr int kBaudSet = 1033;
inline constexpr int kFrequencySet = 1034;
inline constexpr int kDeclinationBox = 1037;
inline constexpr int kDeclinationSet = 1038;
inline constexpr int kModuleBaudLabel = 1014;
inline constexpr int kFrequencyLabel = 1017;
inline constexpr int kNewAddressLabel = 1028;
inline constexpr int kDeclinationLabel = 1036;
// Recording.
inline constexpr int kRecordPathBox = 1021;
inline constexpr int kBrowse = 1042;
inline constexpr int kRecordStartStop = 1018;
// Pages, traffic and status line.
inline constexpr int kPageSelector = 1035;
inline constexpr int kPageArea = 1019;
inline constexpr int kToolbarArea = 1023;
inline constexpr int kDial = 1050;
inline constexpr int kView3DArea = 1020;
inline constexpr int kTrafficBox = 1022;
inline constexpr int kRateLabel = 1027;
// Beside the rate: how long nothing has come; below the status line: the models the
// dropped frames fit.
inline constexpr int kNoDataLabel = 1026;
inline constexpr int kModelHintLabel = 1047;
inline constexpr int kMiscountLabel = 1025;
inline constexpr int kMiscountValue = 1024;
inline constexpr int kDeclinationValueLabel = 1040;
inline constexpr int kDeclinationValue = 1039;
inline constexpr int kAlarmLampLabel = 1041;
inline constexpr int kAlarmLamp = 1082;
inline constexpr int kLinkArea = 1043;
inline constexpr int kHiddenSave = 1029;
inline constexpr int kLanguageChinese = 1092;
inline constexpr int kLanguageEnglish = 1093;
// Help marks, one per panel; each carries its panel's tooltip.
inline constexpr int kPortHelp = 1065;
inline constexpr int kModelHelp = 1066;
inline constexpr int kDeviceSettingsHelp = 1067;
inline constexpr int kRecordingHelp = 1068;
inline constexpr int kAttitudeHelp = 1069;
inline constexpr int kView3DHelp = 1070;
inline constexpr int kPagesHelp = 1071;
inline constexpr int kTrafficHelp = 1072;

/// The traffic box holds at most this many characters; beyond, it starts again.
inline constexpr int kTrafficBoxLimit = 65535;

// Timers of the main window (the device control keeps the probe, the reply timeout and the
// text follow-up, ids 1, 3 and 5).
inline constexpr int TIMER_DIAL = 0;       // 250 ms while the port is open
inline constexpr int TIMER_RATE = 2;       // 1000 ms from the first opening on
inline constexpr int TIMER_LOG_FLUSH = 4;  // 500 ms while the port is open

inline constexpr int kDialPeriodMs = 250;
inline constexpr int kRatePeriodMs = 1000;
inline constexpr int kLogFlushPeriodMs = 500;

}  // namespace orvane::mainwnd
