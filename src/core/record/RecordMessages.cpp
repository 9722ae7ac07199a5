/*
 * Builds the recorder's user messages: each function picks English or Chinese text from the
 * language and joins in the path, the folder or the count, and, where an errno value is given, the
 * system's text for it from ErrorText. Only the returned string is made; nothing is shown from
 * here.
 */
#include "core/record/RecordMessages.h"

#include "core/record/RecordFile.h"

namespace orvane {

namespace {

// Every language other than English gets the Chinese text, including any Language value added
// later.
bool English(Language language) { return language == Language::English; }

}  // namespace

std::string RecordCaption(Language languageIndex) {
  return English(languageIndex) ? "Message" : "提示";
}

std::string PathInvalidText(Language languageIndex) {
  return English(languageIndex) ? "The path is invalid!!" : "路径无效!!";
}

std::string StartFailedText(Language languageIndex, const std::string& path, int error) {
  // The errno text follows the path in parentheses, e.g. "... started: /d/X.csv (No space left on
  // device)."
  if (English(languageIndex))
    return "The recording could not be started: " + path + " (" + ErrorText(error) + ").";
  return "无法开始记录：" + path + "（" + ErrorText(error) + "）。";
}

std::string FolderNotMadeText(Language languageIndex, const std::string& folder,
                              const std::string& reason) {
  // Here the reason arrives as text, not as an errno value, and is inserted unchanged.
  if (English(languageIndex))
    return "The recording folder " + folder + " could not be created (" + reason +
           "). Nothing is recorded.";
  return "无法创建记录文件夹 " + folder + "（" + reason + "）。没有记录。";
}

std::string WriteFailedText(Language languageIndex, const std::string& path, int error) {
  if (English(languageIndex))
    return "The recording could not be written to " + path + " (" + ErrorText(error) +
           "). The readings are kept and written as soon as writing works again.";
  return "记录无法写入 " + path + "（" + ErrorText(error) + "）。数据已保留，可以写入时继续写入。";
}

std::string RowsNotWrittenText(Language languageIndex, std::size_t rows, const std::string& path,
                               int error) {
  const std::string count = std::to_string(rows);
  // An error of 0 leaves the parentheses out: "Recording stopped: 3 readings could not be written
  // to /d/X.csv."
  const std::string reason = error ? " (" + ErrorText(error) + ")" : std::string();
  if (English(languageIndex))
    return "Recording stopped: " + count + " readings could not be written to " + path + reason +
           ".";
  return "记录已停止：" + count + " 条数据未能写入 " + path + reason + "。";
}

}  // namespace orvane
