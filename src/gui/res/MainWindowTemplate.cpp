// Template 100: the main window, in English and Chinese.

#include "gui/res/DialogTemplates.h"

namespace orvane {

namespace {

using K = ControlKind;

DialogTemplate English() {
  DialogTemplate t{100, 674, 331, "Orvane Test V1.5", "Times New Roman", 9, {}};
  t.controls = {
      {1009, K::Label, "Com:", 102, 53, 16, 8},
      {1010, K::Label, "Baud:", 102, 68, 19, 8},
      {1001, K::DropList, "", 122, 51, 38, 139},
      {1002, K::DropList, "", 122, 66, 38, 68},
      {1011, K::Label, "Parity:", 166, 53, 20, 8},
      {1003, K::DropList, "", 187, 51, 35, 44},
      {1000, K::Button, "open", 187, 66, 34, 12},
      {1008, K::Label, "Model:", 235, 53, 23, 8},
      {1096, K::Label, "Protocol:", 235, 68, 28, 8},
      {1005, K::DropList, "", 262, 51, 46, 89},
      {1006, K::DropList, "", 262, 66, 46, 30},
      {-1, K::Label, "Mode:", 313, 53, 21, 8},
      {1030, K::Label, "Addr:", 313, 68, 19, 8},
      {1007, K::DropList, "", 333, 51, 47, 30},
      {1031, K::EditList, "", 333, 66, 47, 13},
      {1004, K::Button, "Start", 383, 60, 25, 11},
      {1014, K::Label, "Baud:", 484, 53, 19, 8},
      {1013, K::DropList, "", 507, 51, 31, 89},
      {1033, K::Button, "Set", 538, 51, 11, 12},
      {1017, K::Label, "Fre.:", 417, 68, 14, 8},
      {1015, K::EditList, "", 435, 66, 31, 85},
      {1034, K::Button, "Set", 465, 66, 11, 12},
      {1028, K::Label, "Addr:", 417, 53, 19, 8},
      {1016, K::EditList, "", 435, 51, 31, 13},
      {1032, K::Button, "Set", 465, 51, 11, 12},
      {1036, K::Label, "M.Dec:", 484, 68, 23, 8},
      {1037, K::EditList, "", 507, 66, 31, 13},
      {1038, K::Button, "Set", 538, 66, 11, 12},
      {1021, K::Edit, "", 562, 50, 83, 13},
      {1042, K::Button, "Browse", 563, 67, 24, 11},
      {1018, K::Button, "Start", 617, 67, 27, 11},
      {1035, K::Custom, "", 22, 84, 137, 8},
      {1019, K::Placeholder, "", 23, 93, 371, 152},
      {1023, K::Placeholder, "", 400, 96, 119, 14},
      {1050, K::Custom, "", 395, 117, 126, 118},
      {1020, K::Placeholder, "", 526, 94, 123, 65, false},
      {1022, K::MultiEdit, "", 527, 174, 123, 115},
      {1027, K::Label, "0HZ", 118, 274, 48, 8},
      {1025, K::Label, "Miscount:", 198, 274, 34, 8},
      {1024, K::Label, "0", 238, 274, 49, 8},
      {1040, K::Label, "Declination:", 311, 274, 38, 8},
      {1039, K::Label, "0.00°", 353, 274, 41, 8},
      {1041, K::Label, "Alarm lamp:", 427, 274, 42, 8},
      {1082, K::Custom, "", 471, 272, 11, 10},
      {1043, K::Label, " ", 302, 315, 76, 8},
      {1065, K::HelpMark, "", 219, 39, 8, 8},
      {1066, K::HelpMark, "", 401, 39, 8, 8},
      {1067, K::HelpMark, "", 545, 39, 8, 8},
      {1068, K::HelpMark, "", 642, 39, 8, 8},
      {1069, K::HelpMark, "", 514, 83, 8, 8},
      {1070, K::HelpMark, "", 642, 83, 8, 8},
      {1072, K::HelpMark, "", 640, 164, 8, 8},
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
  place(1009, 100, 53), size(1009, 22, 8);
  place(1010, 100, 68), size(1010, 22, 8);
  place(1001, 125, 51);
  place(1002, 125, 66);
  Control(t, 1011).w = 22;
  place(1008, 240, 53), size(1008, 15, 8);
  place(1096, 240, 68), size(1096, 15, 8);
  place(1005, 261, 51), size(1005, 46, 82);
  place(1006, 261, 66);
  for (auto& c : t.controls)
    if (c.id == -1) c.w = 15;
  Control(t, 1030).w = 15;
  place(1014, 484, 52), size(1014, 22, 8);
  place(1013, 507, 50);
  place(1033, 537, 50);
  place(1017, 418, 68), size(1017, 15, 8);
  Control(t, 1015).w = 30;
  place(1028, 418, 53), size(1028, 15, 8);
  Control(t, 1036).w = 22;
  place(1038, 537, 66);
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
