#include "core/device/RefusalMessage.h"

namespace orvane {

namespace {

struct Texts {
  const char* chinese;
  const char* english;
};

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
    case Refusal::None: break;
  }
  return {"", ""};
}

}  // namespace

RefusalMessage RefusalMessageOf(Refusal why, Language language) {
  const Texts texts = TextsOf(why);
  const char* text = language == Language::Chinese ? texts.chinese : texts.english;
  // The text protocol's refusal is the one box with the application's name and no icon.
  if (why == Refusal::BaudNotInProtocol) return {text, kAppName, PromptIcon::None};
  return {text, kMessageCaption, PromptIcon::Warning};
}

}  // namespace orvane
