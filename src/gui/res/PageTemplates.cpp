// Templates 102 (standard settings page), 105 (sampling calibration page) and 106 (VNX660
// page): one row per control with its English and Chinese text and place, in dialog units.
//
// The pages fill the main window's page area, which is measured in the main window's font.
// With the installed stand-in faces a page set one point larger than its host would not fit
// there at the window's first size (English: the calibration row falls 17 px below the area;
// Chinese: WenQuanYi's wider base unit pushes the yaw value and Z past its right edge), so the
// pages use the main window's sizes: Times New Roman 9 pt, and 8 pt in the Chinese face.

#include <span>

#include "core/pages/PageIds.h"
#include "gui/res/DialogTemplates.h"

namespace orvane {

namespace {

using K = ControlKind;

struct Box {
  int x, y, w, h;
};

struct PageControl {
  int id;
  K kind;
  const char* english;
  const char* chinese;
  Box en;
  Box zh;
};

constexpr int kPageWidth = 362;
constexpr int kPageHeight = 160;
constexpr const char* kEnglishFace = "Times New Roman";
constexpr int kEnglishPoints = 9;
constexpr const char* kChineseFace = "宋体";
constexpr int kChinesePoints = 8;

// Chinese: the middle row 5 units higher and the calibration group 10 units higher; the wide
// buttons 11 high. The threshold list is as wide as its widest entry needs (69 units in
// English, 80 in the Chinese face's narrower units, its label, list and Set button each a
// little further left to make the room); the label "Threshold:" is 3 units wider in Chinese.
namespace standardpage {
using namespace pageids;
using namespace showdata;
constexpr PageControl kRows[] = {
    {kAttitudeGroup, K::GroupBox, " Attitude angle data ", "姿态角", {7, 6, 351, 32}, {7, 6, 351, 32}},
    {kRollLabel, K::LabelCentreV, "Roll:", "横滚:", {21, 19, 34, 11}, {21, 19, 34, 11}},
    {kRollValue, K::LabelCentreV, "0.000", "0.000", {61, 19, 44, 11}, {61, 19, 44, 11}},
    {kPitchLabel, K::LabelCentreV, "Pitch:", "俯仰:", {139, 19, 41, 11}, {139, 19, 41, 11}},
    {kPitchValue, K::LabelCentreV, "0.000", "0.000", {186, 19, 55, 11}, {186, 19, 55, 11}},
    {kYawLabel, K::LabelCentreV, "Yaw:", "方位:", {265, 19, 33, 11}, {265, 19, 33, 11}},
    {kYawValue, K::LabelCentreV, "0.000", "0.000", {304, 19, 48, 11}, {304, 19, 48, 11}},
    {kThresholdGroup, K::GroupBox, " Geomagnetic Judgment Threshold", "磁阀门限", {7, 47, 351, 32}, {7, 42, 351, 32}},
    {kThresholdLabel, K::Label, "Threshold:", "Threshold:", {20, 62, 34, 8}, {17, 57, 37, 8}},
    {kThresholdList, K::DropList, "", "", {57, 61, 69, 59}, {55, 56, 80, 59}},
    {kThresholdSet, K::Button, "Set", "Set", {126, 61, 14, 12}, {135, 56, 13, 12}},
    {kInstallGroup, K::GroupBox, " Install mode  ", "安装模式", {149, 47, 209, 32}, {149, 42, 209, 32}},
    {kInstallList, K::DropList, "", "", {172, 61, 62, 59}, {172, 56, 62, 59}},
    {kInstallSet, K::Button, "Set", "Set", {234, 61, 14, 12}, {234, 56, 14, 12}},
    {kDeclinationGroup, K::GroupBox, " Declination  ", "磁偏角", {267, 47, 91, 32}, {267, 42, 91, 32}},
    {kDeclinationValue, K::Label, "0.0", "0.0", {281, 62, 30, 8}, {281, 57, 30, 8}},
    {kDeclinationGet, K::Button, "Get", "读取", {313, 59, 37, 13}, {313, 55, 37, 11}},
    {kCalibrationGroup, K::GroupBox, " Calibration ", "校准", {7, 87, 351, 64}, {7, 77, 351, 64}},
    {kRadioHorizontal, K::RadioGroup, "Horizontol", "水平", {23, 101, 48, 8}, {23, 91, 48, 8}},
    {kRadioUpward, K::Radio, "Vertical upward", "垂直向上", {143, 101, 63, 8}, {143, 91, 63, 8}},
    {kRadioDownward, K::Radio, "Vertical downward", "垂直向下", {281, 101, 73, 8}, {281, 91, 73, 8}},
    {kDefault, K::Button, "Default", "出厂值", {23, 114, 37, 13}, {23, 104, 37, 11}},
    {kHeadingCheck, K::Button, "Heading check", "航向检查", {73, 114, 59, 13}, {73, 104, 59, 11}},
    {kClear, K::Button, "Clear", "清除", {145, 114, 37, 13}, {145, 104, 37, 11}},
    {kCal, K::Button, "Cal", "开始", {229, 114, 37, 13}, {229, 104, 37, 11}},
    {kSave, K::Button, "Save", "保存", {313, 114, 37, 13}, {313, 104, 37, 11}},
    {kCalTip, K::LabelRight, "Tip: Calibration progress indicator...", "提示: 校准进度指示条....",
     {63, 135, 194, 8}, {63, 125, 194, 8}},
    {kCalProgress, K::Progress, "", "", {280, 135, 70, 8}, {280, 125, 70, 8}},
};
}  // namespace standardpage

// Chinese: the three lower rows 5, 8 and 11 units higher, so each row stays inside its
// groups and no two rows touch; the wide buttons 11 high. The X, Y and Z percentages are
// wide enough for "100%" in the heavy value font (24 units, 28 in the Chinese font's
// narrower units, Z then starting at x 325 to stay inside its group).
namespace samplingpage {
using namespace pageids;
using namespace caldlg;
constexpr PageControl kRows[] = {
    {kAttitudeGroup, K::GroupBox, " Attitude angle data ", "姿态角", {7, 6, 351, 31}, {7, 6, 351, 31}},
    {kRollLabel, K::LabelCentreV, "Roll:", "横滚:", {21, 17, 37, 16}, {21, 17, 37, 16}},
    {kRollValue, K::LabelCentreV, "0.000", "0.000", {65, 17, 53, 16}, {65, 17, 53, 16}},
    {kPitchLabel, K::LabelCentreV, "Pitch:", "俯仰:", {150, 17, 36, 16}, {150, 17, 36, 16}},
    {kPitchValue, K::LabelCentreV, "0.000", "0.000", {193, 17, 53, 16}, {193, 17, 53, 16}},
    {kYawLabel, K::LabelCentreV, "Yaw:", "方位:", {268, 17, 33, 16}, {268, 17, 33, 16}},
    {kYawValue, K::LabelCentreV, "0.000", "0.000", {309, 17, 47, 16}, {309, 17, 47, 16}},
    {kInstallSetGroup, K::GroupBox, "Setting Install mode  ", "设置安装模式", {7, 45, 351, 30}, {7, 40, 351, 30}},
    {kInstallList, K::DropList, "", "", {28, 56, 62, 37}, {28, 51, 62, 37}},
    {kInstallSet, K::Button, "Set", "Set", {90, 56, 14, 12}, {90, 51, 14, 12}},
    {kInstallGetGroup, K::GroupBox, "Getting Install mode  ", "获取安装模式", {149, 45, 209, 30}, {149, 40, 209, 30}},
    {kInstallReadback, K::DropList, "", "", {170, 56, 62, 12}, {170, 51, 62, 12}},
    {kInstallGet, K::Button, "Get", "Get", {232, 56, 14, 12}, {232, 51, 14, 12}},
    {kDeclinationGroup, K::GroupBox, " Declination  ", "磁偏角", {267, 45, 91, 30}, {267, 40, 91, 30}},
    {kDeclinationValue, K::Label, "0.0", "0.0", {281, 58, 33, 8}, {281, 53, 33, 8}},
    {kDeclinationGet, K::Button, "Get", "读取", {317, 56, 31, 13}, {317, 51, 31, 11}},
    {kCalModeGroup, K::GroupBox, " Calibration ", "校准", {7, 80, 351, 30}, {7, 72, 351, 30}},
    {kCalModeList, K::DropList, "", "", {28, 93, 62, 36}, {28, 85, 62, 36}},
    {kCalModeSet, K::Button, "Set", "Set", {90, 93, 14, 12}, {90, 85, 14, 12}},
    {kOperationGroup, K::GroupBox, "Operation ", "操作", {149, 80, 209, 30}, {149, 72, 209, 30}},
    {kSample, K::Button, "Sample", "采样", {170, 93, 31, 13}, {170, 85, 31, 11}},
    {kStart, K::Button, "Start", "开始", {219, 93, 31, 13}, {219, 85, 31, 11}},
    {kStop, K::Button, "Stop", "停止", {268, 93, 31, 13}, {268, 85, 31, 11}},
    {kSave, K::Button, "Save", "保存", {317, 93, 31, 13}, {317, 85, 31, 11}},
    {kResultGroup, K::GroupBox, "Result", "结果", {7, 117, 351, 31}, {7, 106, 351, 31}},
    {kSampleLabel, K::LabelCentreV, "Sample:", "Sample:", {21, 125, 41, 17}, {21, 114, 41, 17}},
    {kSampleValue, K::LabelCentreV, "0", "0", {70, 125, 24, 17}, {70, 114, 24, 17}},
    {kHeadingCheck, K::Button, "Heading check", "航向检查", {103, 127, 59, 13}, {103, 117, 59, 11}},
    {kXLabel, K::LabelCentreV, "X:", "X:", {174, 125, 16, 17}, {174, 114, 16, 17}},
    {kXValue, K::LabelCentreV, "0%", "0%", {197, 125, 24, 17}, {197, 114, 28, 17}},
    {kYLabel, K::LabelCentreV, "Y:", "Y:", {243, 125, 14, 17}, {243, 114, 14, 17}},
    {kYValue, K::LabelCentreV, "0%", "0%", {265, 125, 24, 17}, {265, 114, 28, 17}},
    {kZLabel, K::LabelCentreV, "Z:", "Z:", {308, 125, 14, 17}, {308, 114, 14, 17}},
    {kZValue, K::LabelCentreV, "0%", "0%", {331, 125, 24, 17}, {325, 114, 28, 17}},
};
}  // namespace samplingpage

// Chinese: the state label at 21,102 104x40, the tip at 133,135 143x8, the radio at x 149.
namespace vnx660page {
using namespace pageids;
using namespace vnx660;
constexpr PageControl kRows[] = {
    {kAttitudeGroup, K::GroupBox, " Attitude angle data ", "姿态角", {7, 6, 351, 32}, {7, 6, 351, 32}},
    {kRollLabel, K::LabelCentreV, "Roll:", "横滚:", {21, 19, 34, 11}, {21, 19, 34, 11}},
    {kRollValue, K::LabelCentreV, "0.000", "0.000", {61, 19, 44, 11}, {61, 19, 44, 11}},
    {kPitchLabel, K::LabelCentreV, "Pitch:", "俯仰:", {139, 19, 41, 11}, {139, 19, 41, 11}},
    {kPitchValue, K::LabelCentreV, "0.000", "0.000", {186, 19, 55, 11}, {186, 19, 55, 11}},
    {kYawLabel, K::LabelCentreV, "Yaw:", "方位:", {265, 19, 33, 11}, {265, 19, 33, 11}},
    {kYawValue, K::LabelCentreV, "0.000", "0.000", {304, 19, 48, 11}, {304, 19, 48, 11}},
    {kThresholdGroup, K::GroupBox, " Geomagnetic Judgment Threshold ", "磁阀门限", {7, 47, 351, 32}, {7, 47, 351, 32}},
    {kThresholdLabel, K::Label, "Threshold:", "阀值:", {20, 64, 34, 8}, {20, 64, 34, 8}},
    {kThresholdBox, K::EditList, "", "", {57, 60, 43, 12}, {57, 60, 43, 12}},
    {kThresholdSet, K::Button, "Set", "Set", {100, 60, 14, 12}, {100, 60, 14, 12}},
    {kWorkModeGroup, K::GroupBox, " Workmode ", "工作模式", {131, 47, 227, 32}, {131, 47, 227, 32}},
    {kWorkModeList, K::DropList, "", "", {149, 60, 98, 59}, {149, 60, 98, 59}},
    {kWorkModeSet, K::Button, "Set", "Set", {247, 60, 14, 12}, {247, 60, 14, 12}},
    {kDeclinationGroup, K::GroupBox, " Declination ", "磁偏角", {267, 47, 91, 32}, {267, 47, 91, 32}},
    {kDeclinationValue, K::Label, "0.0", "0.0", {281, 64, 30, 8}, {281, 64, 30, 8}},
    {kDeclinationGet, K::Button, "Get", "读取", {313, 59, 37, 13}, {313, 59, 37, 13}},
    {kStateGroup, K::GroupBox, "Current state", " 当前状态 ", {7, 87, 351, 64}, {7, 87, 351, 64}},
    {kStateLabel, K::LabelMultiLine, "only Compass mode，gyro not exceeding range", "仅罗盘模式，陀螺未超量程。",
     {15, 102, 109, 39}, {21, 102, 104, 40}},
    {kCalibrationGroup, K::GroupBox, " Calibration ", "校准", {131, 87, 227, 64}, {131, 87, 227, 64}},
    {kRadioHorizontal, K::RadioGroup, "Horizontol", "水平", {151, 101, 48, 8}, {149, 101, 48, 8}},
    {kHeadingCheck, K::Button, "Heading check", "航向检查", {151, 114, 59, 13}, {149, 114, 59, 13}},
    {kStart, K::Button, "Start", "开始", {229, 114, 37, 13}, {229, 114, 37, 13}},
    {kSave, K::Button, "Save", "保存", {313, 114, 37, 13}, {313, 114, 37, 13}},
    {kCalTip, K::LabelRight, "Tip: Calibration progress indicator...", "提示: 校准进度指示条....",
     {135, 135, 139, 8}, {133, 135, 143, 8}},
    {kCalProgress, K::Progress, "", "", {280, 135, 70, 8}, {280, 135, 70, 8}},
};
}  // namespace vnx660page

DialogTemplate Make(int id, Language language, std::span<const PageControl> rows) {
  const bool chinese = language == Language::Chinese;
  DialogTemplate t{id,
                   kPageWidth,
                   kPageHeight,
                   "",
                   chinese ? kChineseFace : kEnglishFace,
                   chinese ? kChinesePoints : kEnglishPoints,
                   {}};
  t.controls.reserve(rows.size());
  for (const PageControl& row : rows) {
    const Box& b = chinese ? row.zh : row.en;
    t.controls.push_back({row.id, row.kind, chinese ? row.chinese : row.english, b.x, b.y, b.w, b.h});
  }
  return t;
}

const DialogTemplate& Pick(const DialogTemplate& english, const DialogTemplate& chinese,
                           Language language) {
  return language == Language::Chinese ? chinese : english;
}

}  // namespace

const DialogTemplate& StandardPageTemplate(Language language) {
  static const DialogTemplate english = Make(102, Language::English, standardpage::kRows);
  static const DialogTemplate chinese = Make(102, Language::Chinese, standardpage::kRows);
  return Pick(english, chinese, language);
}

const DialogTemplate& SamplingPageTemplate(Language language) {
  static const DialogTemplate english = Make(105, Language::English, samplingpage::kRows);
  static const DialogTemplate chinese = Make(105, Language::Chinese, samplingpage::kRows);
  return Pick(english, chinese, language);
}

const DialogTemplate& Vnx660PageTemplate(Language language) {
  static const DialogTemplate english = Make(106, Language::English, vnx660page::kRows);
  static const DialogTemplate chinese = Make(106, Language::Chinese, vnx660page::kRows);
  return Pick(english, chinese, language);
}

}  // namespace orvane
