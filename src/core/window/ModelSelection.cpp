/*
 * Keeps AppState's model and protocol in step with the main window's lists. Each change reads the
 * host's current selection, stores the choice when settings are present and rebuilds the frequency
 * list, whose rates depend on both model and protocol; FillLists must have filled the lists first.
 */
#include "core/window/ModelSelection.h"

#include <string>

#include "core/settings/IniFile.h"
#include "core/window/MainWindowIds.h"
#include "core/protocol/ModelTable.h"

namespace orvane {

using namespace mainwnd;

namespace {
constexpr const char* kProtocolNames[] = {"Tavik_68", "NMEA0183"};
// The index of "NMEA0183" in kProtocolNames; the two must stay in step, since OnProtocolChange
// compares the selected entry against it.
constexpr int kTextProtocolEntry = 1;
}  // namespace

void CModelSelection::FillLists() {
  CControlHost& host = ctx_.host;
  for (const ModelInfo& model : Models()) host.AddItem(kModelList, std::string(model.name));
  host.Select(kModelList, 0);
  host.AddItem(kOutputModeList, ctx_.strings.Load(IDS_ANSWER_OUTPUT));
  host.AddItem(kOutputModeList, ctx_.strings.Load(IDS_AUTO_OUTPUT));
  host.Select(kOutputModeList, 0);
  for (const char* name : kProtocolNames) host.AddItem(kProtocolList, name);
  host.Select(kProtocolList, 0);
}

void CModelSelection::OnModelChange() {
  AppState& s = ctx_.state;
  const int index = ctx_.host.Selected(kModelList);
  // An out-of-range selection falls back to model 0, so ModelInfoOf is only given a valid index.
  s.deviceModel = IsValidModel(index) ? index : 0;
  s.modelName = std::string(ModelInfoOf(s.deviceModel).name);
  if (ctx_.settings) ctx_.settings->WriteString(settings::kModel.name, s.modelName);
  ctx_.view.ShowPages();
  BuildFrequencyList();
}

void CModelSelection::OnProtocolChange() {
  AppState& s = ctx_.state;
  const int entry = ctx_.host.Selected(kProtocolList);
  if (ModelInfoOf(s.deviceModel).otherProtocols) {
    if (entry == kTextProtocolEntry) {
      s.protocolKind = ProtocolKind::Text;
      settings_.ChooseOutputMode(OutputMode::Auto);
    } else {
      s.protocolKind = ProtocolKind::Frame68;
    }
  } else {
    // A model without otherProtocols cannot leave the frame protocol, so the list is put back on
    // entry 0.
    ctx_.host.Select(kProtocolList, 0);
    s.protocolKind = ProtocolKind::Frame68;
  }
  BuildFrequencyList();
  // The entry the user chose is stored, even when this model snapped the list back.
  if (ctx_.settings) ctx_.settings->WriteInt(settings::kProtocol.name, entry);
}

void CModelSelection::BuildFrequencyList() {
  CControlHost& host = ctx_.host;
  // Clamped to 0 so a negative result from Selected is never passed back to Select after the
  // rebuild.
  const int remembered = std::max(0, host.Selected(kFrequencyList));
  host.Clear(kFrequencyList);
  for (int rate : FrequencyList(ctx_.state.deviceModel, ctx_.state.protocolKind)) {
    if (host.AddItem(kFrequencyList, std::to_string(rate)) < 0)
      host.Prompt("Build baud error!", kAppName, PromptIcon::None);
  }
  host.Select(kFrequencyList, remembered);
}

}  // namespace orvane
