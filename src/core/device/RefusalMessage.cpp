/*
 * Turns a refusal or an unanswered command into the text, caption and icon of a message box, in
 * Chinese or English, and gives the question asked before commands that erase the module's state.
 * Two private tables pair each refusal and each command kind with both texts. The public functions
 * pick one text by language, and ShowRefusal hands a refused outcome's box to the control host.
 */
#include "core/device/RefusalMessage.h"

namespace orvane {

namespace {

// Both languages of one text. The functions below compare the language with Chinese, so any other
// language gets the English.
struct Texts {
  const char* chinese;
  const char* english;
};

// A refusal's two texts, held as string literals that live for the whole program, so
// RefusalMessageOf can keep a plain pointer to one of them.
Texts TextsOf(Refusal why) {
  switch (why) {
    case Refusal::BadAddress:
      return {"地址必须是0到255之间的十进制数。",
              "The address must be a decimal number from 0 to 255."};
    case Refusal::BadNewAddress:
      return {"新地址必须是0到238之间的十进制数。",
              "The new address must be a decimal number from 0 to 238."};
    case Refusal::NoBaudChosen: return {"请选择波特率。", "Please choose a baud rate."};
    case Refusal::BaudNotInProtocol:
      return {"The protocol does not support this choice!",
              "The protocol does not support this choice!"};
    case Refusal::NoFrequencyChosen:
      return {"请在列表中选择输出频率。", "Please choose an output frequency from the list."};
    case Refusal::BadPollingRate:
      return {"频率必须是0到1000之间的数字（赫兹）。",
              "The frequency must be a number from 0 to 1000 (Hz)."};
    case Refusal::BadDeclination:
      return {"磁偏角必须是-99.9到99.9之间的数字。",
              "The declination must be a number from -99.9 to 99.9 degrees."};
    case Refusal::BadThreshold:
      return {"门限必须是0到255之间的数。", "The threshold must be a number from 0 to 255."};
    case Refusal::Busy:
      return {"等待发送的命令太多，请等模块应答后再试。",
              "Too many commands are waiting to be sent: wait for the module to answer, then try "
              "again."};
    case Refusal::None: break;
  }
  // Refusal::None, and any value that no case names, gives two empty texts.
  return {"", ""};
}

// The command's name as it reads inside the no-answer box. Both frequency kinds, 68 and text,
// share one name, and any kind not listed is called just "the command".
Texts NameOf(CommandKind kind) {
  switch (kind) {
    case CommandKind::QueryDeclination: return {"读取磁偏角", "read the declination"};
    case CommandKind::StartHorizontalCal: return {"开始水平校准", "start the horizontal calibration"};
    case CommandKind::StartUpwardCal: return {"开始竖直向上校准", "start the upward calibration"};
    case CommandKind::StartDownwardCal:
      return {"开始竖直向下校准", "start the downward calibration"};
    case CommandKind::StopCal: return {"停止校准", "stop the calibration"};
    case CommandKind::SaveHorizontalCal: return {"保存水平校准", "save the horizontal calibration"};
    case CommandKind::SaveUpwardCal: return {"保存竖直向上校准", "save the upward calibration"};
    case CommandKind::SaveDownwardCal: return {"保存竖直向下校准", "save the downward calibration"};
    case CommandKind::ClearCal: return {"清除校准", "clear the calibration"};
    case CommandKind::QueryInstallMode: return {"读取安装方式", "read the installation mode"};
    case CommandKind::SetInstallMode: return {"设置安装方式", "set the installation mode"};
    case CommandKind::SetBaud: return {"设置波特率", "set the baud rate"};
    case CommandKind::SetDeclination: return {"设置磁偏角", "set the declination"};
    case CommandKind::SetFrequency:
    case CommandKind::SetTextFrequency: return {"设置输出频率", "set the output frequency"};
    case CommandKind::RestoreFactory: return {"恢复出厂设置", "restore the factory settings"};
    case CommandKind::SetAddress: return {"设置地址", "set the address"};
    default: return {"命令", "the command"};
  }
}

}  // namespace

std::string ConfirmationQuestion(PageCommand command, Language language) {
  const bool chinese = language == Language::Chinese;
  switch (command) {
    case PageCommand::RestoreFactory:
      return chinese ? "恢复模块的出厂设置？模块的校准和设置将被清除。"
                     : "Restore the module's factory settings? Its calibration and settings are "
                       "erased.";
    case PageCommand::ClearCalibration:
      return chinese ? "清除模块的校准？之后需要重新校准。"
                     : "Clear the module's calibration? It must be calibrated again afterwards.";
    default: return {};
  }
}

// The name goes between a fixed opening and a full stop: for QueryDeclination in English the text
// is "The module did not answer: read the declination.". Every such box has the shared caption and
// a warning icon.
RefusalMessage NoAnswerMessageOf(CommandKind kind, Language language) {
  const Texts name = NameOf(kind);
  const std::string text = language == Language::Chinese
                               ? std::string("模块没有应答：") + name.chinese + "。"
                               : std::string("The module did not answer: ") + name.english + ".";
  return {text, kMessageCaption, PromptIcon::Warning};
}

RefusalMessage RefusalMessageOf(Refusal why, Language language) {
  const Texts texts = TextsOf(why);
  const char* text = language == Language::Chinese ? texts.chinese : texts.english;
  // The text protocol's refusal is the one box with the application's name and no icon.
  if (why == Refusal::BaudNotInProtocol) return {text, kAppName, PromptIcon::None};
  return {text, kMessageCaption, PromptIcon::Warning};
}

// Any outcome but Refused shows nothing and returns false, so a caller can prompt and return on
// one test.
bool ShowRefusal(const Outcome& outcome, Language language, CControlHost& host) {
  if (outcome.kind != Outcome::Kind::Refused) return false;
  const RefusalMessage box = RefusalMessageOf(outcome.refusal, language);
  host.Prompt(box.text, box.caption, box.icon);
  return true;
}

}  // namespace orvane
