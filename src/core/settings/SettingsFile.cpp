#include "core/settings/SettingsFile.h"

#include "core/settings/IniFile.h"
#include "core/settings/Language.h"
#include "core/settings/SettingsKeys.h"

namespace orvane {

bool CreateSettingsFile(CIniFile& ini, std::string_view modelName, std::string_view dataFolder,
                        Language language) {
  using namespace settings;
  bool ok = true;
  // Each write is tried even after one failed: a bad value must not cost the other keys.
  ok &= ini.WriteString(kLanguage.name, LanguageSettingValue(language));
  ok &= ini.WriteString(kModel.name, modelName);
  ok &= ini.WriteInt(kProtocol.name, kProtocol.created);
  ok &= ini.WriteString(kAddr.name, kAddrCreated);
  ok &= ini.WriteString(kPath.name, dataFolder);
  ok &= ini.WriteInt(kCom.name, kCom.created);
  ok &= ini.WriteInt(kBaud.name, kBaud.created);
  ok &= ini.WriteInt(kParity.name, kParity.created);
  return ok;
}

}  // namespace orvane
