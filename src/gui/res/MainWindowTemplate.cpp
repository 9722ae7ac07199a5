// Template 100: the main window, in English and Chinese.

#include "core/window/MainWindowIds.h"
#include "gui/res/DialogTemplates.h"

namespace orvane {

namespace {

using namespace mainwnd;
using K = ControlKind;

// The English layout, 674 × 331 dialog units in Times New Roman 9 pt; Build creates and registers
// the controls in this order.
DialogTemplate English() {
  DialogTemplate t{100, 674, 331, "Orvane Test V1.5", "Times New Roman", 9, {}};
  t.controls = {
      // The upper band, the same in both languages: each panel is as wide as its widest
      // texts need with the fonts the program ships (the closed lists show any entry whole,
      // the port list "COM33 (ttyUSB0)", the path box the longest file name); the logo moved
      // into the title band to make the room.
      {kComLabel, K::Label, "Com:", 12, 53, 25, 8},
      {kBaudLabel, K::Label, "Baud:", 12, 68, 25, 8},
      {kComList, K::DropList, "", 38, 51, 75, 139},
      {kBaudList, K::DropList, "", 38, 66, 75, 68},
      {kParityLabel, K::Label, "Parity:", 116, 53, 25, 8},
      {kParityList, K::DropList, "", 142, 51, 24, 44},
      {kOpenClose, K::Button, "open", 142, 66, 24, 12},
      {kModelLabel, K::Label, "Model:", 174, 53, 26, 8},
      {kProtocolLabel, K::Label, "Protocol:", 174, 68, 26, 8},
      {kModelList, K::DropList, "", 201, 51, 64, 89},
      {kProtocolList, K::DropList, "", 201, 66, 64, 30},
      {kUnnumbered, K::Label, "Mode:", 268, 53, 19, 8},
      {kAddrLabel, K::Label, "Addr:", 268, 68, 19, 8},
      {kOutputModeList, K::DropList, "", 288, 51, 56, 30},
      {kAddrBox, K::EditList, "", 288, 66, 56, 13},
      {kStartStop, K::Button, "Start", 347, 60, 22, 11},
      {kModuleBaudLabel, K::Label, "Baud:", 442, 53, 24, 8},
      {kModuleBaudList, K::DropList, "", 467, 51, 41, 89},
      {kBaudSet, K::Button, "Set", 509, 51, 12, 12},
      {kFrequencyLabel, K::Label, "Fre.:", 377, 68, 17, 8},
      {kFrequencyList, K::EditList, "", 395, 66, 33, 85},
      {kFrequencySet, K::Button, "Set", 429, 66, 12, 12},
      {kNewAddressLabel, K::Label, "Addr:", 377, 53, 17, 8},
      {kNewAddressBox, K::EditList, "", 395, 51, 33, 13},
      {kAddressSet, K::Button, "Set", 429, 51, 12, 12},
      {kDeclinationLabel, K::Label, "M.Dec:", 442, 68, 24, 8},
      {kDeclinationBox, K::EditList, "", 467, 66, 41, 13},
      {kDeclinationSet, K::Button, "Set", 509, 66, 12, 12},
      {kRecordPathBox, K::Edit, "", 530, 50, 123, 13},
      {kBrowse, K::Button, "Browse", 531, 67, 30, 11},
      {kRecordStartStop, K::Button, "Start", 622, 67, 30, 11},
      // Higher and wider than the template: the captions are drawn large enough to read.
      {kPageSelector, K::Custom, "", 22, 82, 170, 10},
      {kPageArea, K::Placeholder, "", 23, 93, 371, 152},
      {kToolbarArea, K::Placeholder, "", 396, 96, 125, 14},
      {kDial, K::Custom, "", 395, 117, 126, 118},
      {kView3DArea, K::Placeholder, "", 526, 94, 127, 65, false},
      {kTrafficBox, K::MultiEdit, "", 527, 174, 127, 115},
      {kRateLabel, K::Label, "0HZ", 118, 274, 24, 8},
      {kNoDataLabel, K::Label, "", 143, 274, 54, 8},
      {kModelHintLabel, K::Label, "", 20, 291, 380, 8},
      {kMiscountLabel, K::Label, "Miscount:", 198, 274, 34, 8},
      {kMiscountValue, K::Label, "0", 238, 274, 49, 8},
      {kDeclinationValueLabel, K::Label, "Declination:", 311, 274, 38, 8},
      {kDeclinationValue, K::Label, "0.00°", 353, 274, 41, 8},
      {kAlarmLampLabel, K::Label, "Alarm lamp:", 427, 274, 42, 8},
      {kAlarmLamp, K::Custom, "", 471, 272, 11, 10},
      {kLinkArea, K::Label, " ", 302, 315, 76, 8},
      {kPortHelp, K::HelpMark, "", 158, 39, 8, 8},
      {kModelHelp, K::HelpMark, "", 362, 39, 8, 8},
      {kDeviceSettingsHelp, K::HelpMark, "", 514, 39, 8, 8},
      {kRecordingHelp, K::HelpMark, "", 646, 39, 8, 8},
      {kAttitudeHelp, K::HelpMark, "", 514, 83, 8, 8},
      {kView3DHelp, K::HelpMark, "", 646, 83, 8, 8},
      {kPagesHelp, K::HelpMark, "", 384, 83, 8, 8},  // the page area's, which the template lacks
      {kTrafficHelp, K::HelpMark, "", 646, 164, 8, 8},
      {kHiddenSave, K::Button, "Save", 315, 14, 33, 11, false, false},
      {kOutputModeLabel, K::LabelRight, "Answer-output:", 66, 274, 48, 8},
      {kLanguageChinese, K::RadioGroup, "中文", 562, 22, 36, 15},
      {kLanguageEnglish, K::Radio, "English", 606, 22, 36, 15},
  };
  return t;
}

// A linear search by id. Chinese starts from a copy of English, so every id passed below exists in
// the list.
ControlTemplate& Control(DialogTemplate& t, int id) {
  for (auto& c : t.controls)
    if (c.id == id) return c;
  return t.controls.front();  // unreachable for the ids below
}

// Copies the whole English template, then changes only the font, the texts, three alignments and a
// few sizes and places; everything else keeps the English geometry.
DialogTemplate Chinese() {
  DialogTemplate t = English();
  t.fontFamily = "微软雅黑";
  t.pointSize = 8;
  const std::pair<int, const char*> texts[] = {
      {kComLabel, "端口号:"},         {kBaudLabel, "波特率:"},
      {kParityLabel, "校验位:"},      {kOpenClose, "打开"},
      {kModelLabel, "型号:"},         {kProtocolLabel, "协议:"},
      {kAddrLabel, "地址:"},          {kStartStop, "开始"},
      {kModuleBaudLabel, "波特率:"},  {kFrequencyLabel, "频率:"},
      {kNewAddressLabel, "地址:"},    {kDeclinationLabel, "磁偏角:"},
      {kBrowse, "浏览"},              {kRecordStartStop, "开始"},
      {kMiscountLabel, "出错数:"},    {kDeclinationValueLabel, "磁偏角:"},
      {kAlarmLampLabel, "警报灯:"},   {kHiddenSave, "保存"},
      {kOutputModeLabel, "问答输出:"},
  };
  // Each pair overwrites one control's text. Controls not listed keep their English text, such as
  // "0HZ", the values and the two language radios.
  for (auto [id, text] : texts) Control(t, id).text = text;
  // The "Mode:" caption has no id, so Control cannot reach it. It is found by kUnnumbered instead,
  // and it is the only control in the list with that id.
  for (auto& c : t.controls)
    if (c.id == kUnnumbered) c.text = "模式:";

  // Each helper looks the control up once per field and edits the template in place.
  auto place = [&](int id, int x, int y) {
    Control(t, id).x = x;
    Control(t, id).y = y;
  };
  auto size = [&](int id, int w, int h) {
    Control(t, id).w = w;
    Control(t, id).h = h;
  };
  // The dial shrinks from 126 × 118 to 124 × 109 units.
  size(kDial, 124, 109);
  // Right-aligned, each caption sits at its box's right edge, next to the value that follows it:
  // for example, the miscount label ends at x 232 and its value starts at 238.
  for (int id : {kMiscountLabel, kDeclinationValueLabel, kAlarmLampLabel})
    Control(t, id).kind = K::LabelRight;
  // Both language radios move 2 units down to y 24 and shrink to 13 high. The Chinese radio
  // narrows from 36 to 29 units and the English one widens to 38.
  place(kLanguageChinese, 562, 24), size(kLanguageChinese, 29, 13);
  place(kLanguageEnglish, 606, 24), size(kLanguageEnglish, 38, 13);
  return t;
}

}  // namespace

// Each template is built once, on the first call. The references stay valid for the rest of the
// program, and any language other than Chinese gets the English template.
const DialogTemplate& MainWindowTemplate(Language language) {
  static const DialogTemplate english = English();
  static const DialogTemplate chinese = Chinese();
  return language == Language::Chinese ? chinese : english;
}

}  // namespace orvane
