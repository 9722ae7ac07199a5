// Template 100: the main window, in English and Chinese.

#include "gui/res/DialogTemplates.h"

namespace orvane {

namespace {

using K = ControlKind;

DialogTemplate English() {
  DialogTemplate t{100, 674, 331, "Orvane Test V1.5", "Times New Roman", 9, {}};
  t.controls = {
      // The upper band, the same in both languages: each panel is as wide as its widest
      // texts need with the fonts the program ships (the closed lists show any entry whole,
      // the port list "COM33 (ttyUSB0)", the path box the longest file name); the logo moved
      // into the title band to make the room.
      {1009, K::Label, "Com:", 12, 53, 25, 8},
      {1010, K::Label, "Baud:", 12, 68, 25, 8},
      {1001, K::DropList, "", 38, 51, 75, 139},
      {1002, K::DropList, "", 38, 66, 75, 68},
      {1011, K::Label, "Parity:", 116, 53, 25, 8},
      {1003, K::DropList, "", 142, 51, 24, 44},
      {1000, K::Button, "open", 142, 66, 24, 12},
      {1008, K::Label, "Model:", 174, 53, 26, 8},
      {1096, K::Label, "Protocol:", 174, 68, 26, 8},
      {1005, K::DropList, "", 201, 51, 64, 89},
      {1006, K::DropList, "", 201, 66, 64, 30},
      {-1, K::Label, "Mode:", 268, 53, 19, 8},
      {1030, K::Label, "Addr:", 268, 68, 19, 8},
      {1007, K::DropList, "", 288, 51, 56, 30},
      {1031, K::EditList, "", 288, 66, 56, 13},
      {1004, K::Button, "Start", 347, 60, 22, 11},
      {1014, K::Label, "Baud:", 442, 53, 24, 8},
      {1013, K::DropList, "", 467, 51, 41, 89},
      {1033, K::Button, "Set", 509, 51, 12, 12},
      {1017, K::Label, "Fre.:", 377, 68, 17, 8},
      {1015, K::EditList, "", 395, 66, 33, 85},
      {1034, K::Button, "Set", 429, 66, 12, 12},
      {1028, K::Label, "Addr:", 377, 53, 17, 8},
      {1016, K::EditList, "", 395, 51, 33, 13},
      {1032, K::Button, "Set", 429, 51, 12, 12},
      {1036, K::Label, "M.Dec:", 442, 68, 24, 8},
      {1037, K::EditList, "", 467, 66, 41, 13},
      {1038, K::Button, "Set", 509, 66, 12, 12},
      {1021, K::Edit, "", 530, 50, 123, 13},
      {1042, K::Button, "Browse", 531, 67, 30, 11},
      {1018, K::Button, "Start", 622, 67, 30, 11},
      // Higher and wider than the template: the captions are drawn large enough to read.
      {1035, K::Custom, "", 22, 82, 170, 10},
      {1019, K::Placeholder, "", 23, 93, 371, 152},
      {1023, K::Placeholder, "", 400, 96, 119, 14},
      {1050, K::Custom, "", 395, 117, 126, 118},
      {1020, K::Placeholder, "", 526, 94, 127, 65, false},
      {1022, K::MultiEdit, "", 527, 174, 127, 115},
      {1027, K::Label, "0HZ", 118, 274, 48, 8},
      {1025, K::Label, "Miscount:", 198, 274, 34, 8},
      {1024, K::Label, "0", 238, 274, 49, 8},
      {1040, K::Label, "Declination:", 311, 274, 38, 8},
      {1039, K::Label, "0.00°", 353, 274, 41, 8},
      {1041, K::Label, "Alarm lamp:", 427, 274, 42, 8},
      {1082, K::Custom, "", 471, 272, 11, 10},
      {1043, K::Label, " ", 302, 315, 76, 8},
      {1065, K::HelpMark, "", 158, 39, 8, 8},
      {1066, K::HelpMark, "", 362, 39, 8, 8},
      {1067, K::HelpMark, "", 514, 39, 8, 8},
      {1068, K::HelpMark, "", 646, 39, 8, 8},
      {1069, K::HelpMark, "", 514, 83, 8, 8},
      {1070, K::HelpMark, "", 646, 83, 8, 8},
      {1071, K::HelpMark, "", 384, 83, 8, 8},  // the page area's, which the template lacks
      {1072, K::HelpMark, "", 646, 164, 8, 8},
      {1029, K::Button, "Save", 315, 14, 33, 11, false, false},
      {1044, K::LabelRight, "Answer-output:", 66, 274, 48, 8},
      {1092, K::RadioGroup, "中文", 562, 22, 36, 15},
      {1093, K::Radio, "English", 606, 22, 36, 15},
  };
  return t;
}

ControlTemplate& Control(DialogTemplate& t, int id) {
  for (auto& c : t.controls)
    if (c.id == id) return c;
  return t.controls.front();  // unreachable for the ids below
}

DialogTemplate Chinese() {
  DialogTemplate t = English();
  t.fontFamily = "微软雅黑";
  t.pointSize = 8;
  const std::pair<int, const char*> texts[] = {
      {1009, "端口号:"}, {1010, "波特率:"}, {1011, "校验位:"}, {1000, "打开"},
      {1008, "型号:"},
      {1096, "协议:"},   {1030, "地址:"},   {1004, "开始"},    {1014, "波特率:"},
      {1017, "频率:"},   {1028, "地址:"},   {1036, "磁偏角:"}, {1042, "浏览"},
      {1018, "开始"},    {1025, "出错数:"}, {1040, "磁偏角:"}, {1041, "警报灯:"},
      {1029, "保存"},    {1044, "问答输出:"},
  };
  for (auto [id, text] : texts) Control(t, id).text = text;
  for (auto& c : t.controls)
    if (c.id == -1) c.text = "模式:";

  auto place = [&](int id, int x, int y) {
    Control(t, id).x = x;
    Control(t, id).y = y;
  };
  auto size = [&](int id, int w, int h) {
    Control(t, id).w = w;
    Control(t, id).h = h;
  };
  size(1050, 124, 109);
  for (int id : {1025, 1040, 1041}) Control(t, id).kind = K::LabelRight;
  place(1092, 562, 24), size(1092, 29, 13);
  place(1093, 606, 24), size(1093, 38, 13);
  return t;
}

}  // namespace

const DialogTemplate& MainWindowTemplate(Language language) {
  static const DialogTemplate english = English();
  static const DialogTemplate chinese = Chinese();
  return language == Language::Chinese ? chinese : english;
}

}  // namespace orvane
