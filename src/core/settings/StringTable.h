#pragma once
// The program's texts 107–160 in Chinese and English, loaded in the language chosen at start,
// and our own texts from 161 on.

#include <optional>
#include <string>

namespace orvane {

enum StringId : int {
  IDS_TIP_PORT = 107,
  IDS_TIP_MODEL = 108,
  IDS_TIP_DEVICE_SETTINGS = 109,
  IDS_TIP_RECORDING = 110,
  IDS_TIP_PAGES = 111,
  IDS_TIP_3D = 112,
  IDS_TIP_TRAFFIC = 113,
  IDS_ANSWER_OUTPUT = 114,
  IDS_AUTO_OUTPUT = 115,
  IDS_INSTALL_VERTICAL = 120,
  IDS_INSTALL_HORIZONTAL = 121,
  IDS_TIP_PREPARE_HORIZONTAL = 122,
  IDS_TIP_PREPARE_UPWARD = 123,
  IDS_TIP_PREPARE_DOWNWARD = 124,
  IDS_PREPARING = 125,
  IDS_IS_SATISFIED = 126,
  IDS_CALIBRATING = 127,
  IDS_GENERATE_PICTURE = 129,
  IDS_ENABLE_ABSCISSA = 135,
  IDS_ENABLE_ORDINATE = 136,
  IDS_HIDE_PITCH = 137,
  IDS_HIDE_ROLL = 138,
  IDS_HIDE_YAW = 139,
  IDS_DISABLE_ABSCISSA = 143,
  IDS_DISABLE_ORDINATE = 144,
  IDS_SHOW_ROLL = 145,
  IDS_SHOW_PITCH = 146,
  IDS_SHOW_YAW = 147,
  IDS_SUCCESS = 148,
  IDS_CAL_AUTO = 149,
  IDS_CAL_MANUAL = 150,
  IDS_WORK_ONLY_COMPASS = 151,
  IDS_WORK_INTEGRATED_ANTI = 152,
  IDS_WORK_INTEGRATED_NO_ANTI = 153,
  IDS_PORT_OPEN_FAILED = 154,
  IDS_OPEN = 155,
  IDS_CLOSE = 156,
  IDS_START = 157,
  IDS_STOP = 158,
  IDS_GYRO_OUT_OF_RANGE = 159,
  IDS_GYRO_IN_RANGE = 160,
  // Our own: what to do once the engine has dropped a port that failed.
  IDS_LINK_LOST_ADVICE = 161,
  // Our own: the chart's Pause button.
  IDS_PAUSE_CHART = 162,
  IDS_RESUME_CHART = 163,
};

enum class Language : int { Chinese = 0, English = 1 };

class CStringTable {
 public:
  explicit CStringTable(Language language) : language_(language) {}
  Language GetLanguage() const { return language_; }
  /// The text of `id` in this table's language; nullopt when there is no such text.
  std::optional<std::string> Find(int id) const;
  /// The text of `id`, or an empty text when there is none.
  std::string Load(int id) const { return Find(id).value_or(std::string()); }

 private:
  Language language_;
};

}  // namespace orvane
