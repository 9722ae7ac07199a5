/*
 * Holds the fixed bilingual text table and looks texts up by numeric id in the table's current
 * language. The ids have gaps and no id appears twice, so a linear search finds the only match.
 * The chosen text is copied out byte for byte, so leading and trailing spaces in texts such as
 * 125, 126 and 159 are kept. Placeholders such as %1 are left in place for the caller to fill.
 */
#include "core/settings/StringTable.h"

#include <algorithm>
#include <iterator>

namespace orvane {

namespace {

// Both texts are string literals with static storage, so the table owns nothing.
struct Entry {
  int id;
  const char* chinese;
  const char* english;
};

// Source files are UTF-8; the texts become GBK only where bytes leave the program.
constexpr Entry kEntries[] = {
    {107, "请选择相应的串口配置参数，打开相应串口",
     "First, please select the corresponding serial port configuration parameters, and then "
     "click the OPEN button to connect data."},
    {108, "选择设备型号、地址、输出模式及协议",
     "Select equipment model, output mode and protocol used."},
    {109, "对设备配置进行更改，设置完成后点击保存按钮，更改后请记住配置参数!",
     "Make changes to the device configuration, click the SAVE button after setting, and then "
     "power off and power cycle. please remember the configuration parameters after you "
     "changed!"},
    {110, "选择保存目录即可保存数据",
     "Save the data selection and select the corresponding save directory."},
    {111, "数据绘制及校准设置区域", "Data display area, can switch different pages"},
    {112, "3D显示设置姿态", "Parameter setting and value of output data"},
    {113, "串口打印", "Serial data printing"},
    {114, "问答输出", "Answer-output"},
    {115, "自动输出", "Auto-output"},
    {120, "垂直安装", "Vertical"},
    {121, "水平安装", "Horizontol"},
    {122, "提示：准备水平校准", "Tip: Preparing Horizontal mode calibration"},
    {123, "提示：准备垂直向上校准", "Tip: Preparing Vertical upward mode calibration"},
    {124, "提示：准备垂直向下校准", "Tip: Preparing Vertical downward mode calibration"},
    {125, "准备", "Preparing "},
    {126, "满足要求", " is satisfied !"},
    {127, "提示：校准中...    ", "Tip: Calibrating...   "},
    {129, "截图", "Generate picture"},
    {135, "启用横坐标轴", "Enable abscissa axis"},
    {136, "启用纵坐标轴", "Enable ordinates axis"},
    {137, "隐藏俯仰角数据", "Hide pitch data"},
    {138, "隐藏横滚角数据", "Hide roll data"},
    {139, "隐藏俯方位角数据", "Hide yaw data"},
    {143, "关闭横坐标轴", "Disable abscissa axis"},
    {144, "关闭纵坐标轴", "Disable ordinates axis"},
    {145, "显示横滚角数据", "Show roll data"},
    {146, "显示俯仰角数据", "Show pitch data"},
    {147, "显示方位角数据", "Show yaw data"},
    {148, "操作成功!!", "Successful Operation!!"},
    {149, "自动校准", "Auto"},
    {150, "手动校准", "Manual"},
    {151, "仅罗盘", "Only compass"},
    {152, "融合抗干扰", "Integrated & anti-interference"},
    {153, "融合不抗干扰", "Integration & no interference"},
    {154, "串口打开失败", "Serial port open failed"},
    {155, "打开", "Open"},
    {156, "关闭", "Close"},
    {157, "开始", "Start"},
    {158, "停止", "Stop"},
    {159, "模式, 陀螺已超量程", " mode , gyro is out of range."},
    {160, "模式, 陀螺未超量程", " mode , gyro is not out of range."},
    {161, "USB转串口适配器已拔出，或串口出错：请重新插好，然后点击“打开”。",
     "The adapter was pulled out or the port failed: plug it in again, then press Open."},
    // The heading check: a compass swing after a calibration.
    {162, "航向检查",
     "Heading check"},
    {163, "航向：",
     "Headings:"},
    {164, "均匀分布 %1 个",
     "%1 evenly spaced"},
    {165, "自定义列表",
     "A list"},
    {166, "重新开始",
     "Restart"},
    {167, "请将模块转到 %1°，然后按“采集”（空格键）。",
     "Turn the module to %1° and press Take (Space)."},
    {168, "采集",
     "Take"},
    {169, "跳过",
     "Skip"},
    {170, "重测所选",
     "Retake selected"},
    {171, "正在采集一秒的数据……",
     "Taking a second of readings…"},
    {172, "模块仍在转动（离散 %1°），请保持静止……",
     "The module is moving (spread %1°): waiting until it holds still…"},
    {173, "没有收到数据：请先打开串口。",
     "No readings arrive: open the port first."},
    {174, "所有航向已完成：请保存偏差卡，或重测某个航向。",
     "Every heading is done: save the card, or retake a heading."},
    {175, "航向",
     "Heading"},
    {176, "方位",
     "Yaw"},
    {177, "俯仰",
     "Pitch"},
    {178, "横滚",
     "Roll"},
    {179, "偏差",
     "Deviation"},
    {180, "残差",
     "Residual"},
    {181, "已跳过",
     "skipped"},
    {182, "无法确定",
     "not determined"},
    {183, "最大偏差 %1°，均方根 %2°",
     "Maximum deviation %1°, RMS %2°"},
    {184, "警告：各航向之间的倾角相差 %1°，超过 1°。",
     "Warning: the tilt differs by %1° between headings, more than 1°."},
    {185, "保存",
     "Save"},
    {186, "关闭",
     "Close"},
    {187, "偏差卡已保存为\n%1",
     "The deviation card was saved as\n%1"},
    {188, "无法保存偏差卡：\n%1",
     "The deviation card could not be saved:\n%1"},
    {189, "校准已保存。现在检查航向吗？",
     "The calibration is saved. Check the heading now?"},
    {190, "请输入 0 到 360 之间的航向（不含 360），用逗号或空格分隔。",
     "Type headings from 0 up to 360 (not 360), apart by commas or spaces."},
    {191, "系数：",
     "Coefficients:"},
    {192, "尚无数据。",
     "Nothing taken yet."},
    {193, "等待模块数据……",
     "Waiting for readings…"},
    {194, "暂不",
     "Not now"},
    {195, "偏差（°）随航向（°）",
     "Deviation (°) against heading (°)"},
    // The chart's Pause button.
    {196, "暂停曲线（数据照常接收和记录）", "Pause the chart (readings are still received and recorded)"},
    {197, "继续曲线", "Resume the chart"},
};

}  // namespace

std::optional<std::string> CStringTable::Find(int id) const {
  // The search is linear over the table, so ids need no particular order.
  const auto* it = std::find_if(std::begin(kEntries), std::end(kEntries),
                                [id](const Entry& e) { return e.id == id; });
  // An unknown id gives nullopt rather than an empty string, so callers can tell it apart from a
  // text; no entry is empty.
  if (it == std::end(kEntries)) return std::nullopt;
  // language_ is read on every call; any value other than Chinese selects the English text.
  return std::string(language_ == Language::Chinese ? it->chinese : it->english);
}

}  // namespace orvane
