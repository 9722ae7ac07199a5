#pragma once
// A device page on a headless host over the real device control (see DeviceFixture): a click
// records what left for the module and which kind then waits.

#include "core/device/DeviceFixture.h"
#include "core/device/PageOperations.h"
#include "core/pages/DevicePage.h"
#include "core/runtime/HeadlessControlHost.h"
#include "core/settings/StringTable.h"

namespace orvane::test {

class PageFixture : public DeviceFixture {
 protected:
  /// Clicks `id` on `page`.
  void Click(CDevicePage& page, int id) {
    Do([&] { page.OnClick(id); });
  }

  CPageOperations ops{device};
  CHeadlessControlHost host{loop};
  CStringTable strings{Language::English};
  PageContext ctx{state, state, ops, host, strings};
};

}  // namespace orvane::test
