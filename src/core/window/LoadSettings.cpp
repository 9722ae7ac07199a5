/*
 * Seeds the main window from the settings file at start. A missing file is first created from the
 * state's current model, folder and language, and the stored values then overwrite state and
 * select list entries. Empty strings leave the current model, address and folder in place. The
 * model and protocol are selected before models.OnProtocolChange is called, and the stored port is
 * found by scanning the list's entries.
 */
#include "core/window/LoadSettings.h"

#include <string>

#include "core/settings/IniFile.h"
#include "core/window/MainWindowIds.h"
#include "core/settings/SettingsFile.h"
#include "core/window/DeviceSettings.h"
#include "core/window/ModelSelection.h"
#include "core/protocol/ModelTable.h"
#include "core/serial/PortList.h"
#include "core/window/PortListControls.h"

namespace orvane {

using namespace mainwnd;

void LoadSettings(MainWindowContext& ctx, CModelSelection& models, CDeviceSettings& device,
                  int portCount) {
  // Without a settings object nothing is read, created or selected here.
  if (!ctx.settings) return;
  CIniFile& ini = *ctx.settings;
  AppState& s = ctx.state;
  CControlHost& host = ctx.host;
  if (!ini.Exists())
    CreateSettingsFile(ini, s.modelName, s.dataFolder,
                       s.languageIndex);

  if (std::string model = ini.Read(settings::kModel); !model.empty()) s.modelName = model;
  const int com = ini.Read(settings::kCom);
  const int baud = ini.Read(settings::kBaud);
  const int parity = ini.Read(settings::kParity);
  host.Select(kProtocolList, ini.Read(settings::kProtocol));
  if (std::string addr = ini.Read(settings::kAddr); !addr.empty()) device.SetAddressText(addr);
  if (std::string path = ini.Read(settings::kPath); !path.empty()) s.dataFolder = path;

  // A name that is not one of the models keeps entry 0 (and the stored name).
  for (int i = 0; i < kModelCount; ++i) {
    if (ModelInfoOf(i).name == s.modelName) {
      host.Select(kModelList, i);
      s.deviceModel = i;
      break;
    }
  }
  models.OnProtocolChange();
  host.Select(kBaudList, baud);
  host.Select(kParityList, parity);
  host.SetText(kAddrBox, device.AddressText());

  // The stored port among the ports found; without a match the last one stays selected.
  for (int i = 0; i < portCount; ++i) {
    // Each entry is selected in turn and its text read back. A COM number not among them leaves
    // the last entry selected, and with portCount 0 this loop selects nothing.
    host.Select(kComList, i);
    if (ParseComNumber(host.Text(kComList)) == com) break;
  }
}

}  // namespace orvane
