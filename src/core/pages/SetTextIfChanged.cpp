/*
 * Reads the current text first, so an unchanged value causes no SetText.
 */
#include "core/pages/SetTextIfChanged.h"

namespace orvane {

bool SetTextIfChanged(CControlHost& host, int id, std::string_view text) {
  if (host.Text(id) == text) return false;
  host.SetText(id, text);
  return true;
}

}  // namespace orvane
