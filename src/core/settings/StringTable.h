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
  // Our own: the heading check.
  IDS_HEADING_CHECK = 162,
  IDS_HEADING_COUNT = 163,
  IDS_HEADING_EVENLY = 164,
  IDS_HEADING_LIST = 165,
  IDS_HEADING_RESTART = 166,
  IDS_HEADING_TURN_TO = 167,
  IDS_HEADING_TAKE = 168,
  IDS_HEADING_SKIP = 169,
  IDS_HEADING_RETAKE = 170,
  IDS_HEADING_COLLECTING = 171,
  IDS_HEADING_MOVING = 172,
  IDS_HEADING_NO_READINGS = 173,
  IDS_HEADING_DONE = 174,
  IDS_HEADING_COL_HEADING = 175,
  IDS_HEADING_COL_YAW = 176,
  IDS_HEADING_COL_PITCH = 177,
  IDS_HEADING_COL_ROLL = 178,
  IDS_HEADING_COL_DEVIATION = 179,
  IDS_HEADING_COL_RESIDUAL = 180,
  IDS_HEADING_SKIPPED = 181,
  IDS_HEADING_NOT_DETERMINED = 182,
  IDS_HEADING_SPREAD = 183,
  IDS_HEADING_TILT_WARNING = 184,
  IDS_HEADING_SAVE = 185,
  IDS_HEADING_CLOSE = 186,
  IDS_HEADING_SAVED = 187,
  IDS_HEADING_SAVE_FAILED = 188,
  IDS_HEADING_OFFER = 189,
  IDS_HEADING_BAD_LIST = 190,
  IDS_HEADING_COEFFICIENTS = 191,
  IDS_HEADING_NO_FIT = 192,
  IDS_HEADING_WAITING = 193,
  IDS_HEADING_NOT_NOW = 194,
  IDS_HEADING_CHART_TITLE = 195,
  // Our own: the chart's Pause button.
  IDS_PAUSE_CHART = 196,
  IDS_RESUME_CHART = 197,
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
