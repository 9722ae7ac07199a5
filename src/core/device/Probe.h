#pragma once
// The probe after the port is (re)opened: it asks once (or not at all) and decides the
// output mode from what it heard 500 ms later — angle frames arriving unasked mean auto
// output (learning the module's address when two checked frames of another one agree), the
// declination reply alone means answer output and polling starts. While nothing at all has
// answered, it asks again every 500 ms and listens on, up to its listening limit.

#include "core/device/DeviceEvents.h"
#include "core/device/DeviceState.h"
#include "core/device/PollingSwitch.h"
#include "core/device/ReceiveDispatcher.h"
#include "core/protocol/ExchangeState.h"
#include "core/protocol/Nmea0183.h"
#include "core/runtime/EventLoop.h"

namespace orvane {

/// What goes out right after the port is (re)opened, before the probe decides.
enum class ProbeQuery {
  Declination,  // the declination query, in the 68 protocol only (after Open)
  Angles,       // the angle query as a 68 frame, whatever the protocol (after a line change)
  None,         // nothing (after a port change)
};

class CProbe {
 public:
  /// Everything given must outlive this object. UI thread only, like everything below.
  CProbe(ExchangeState& exchange, DeviceState& device, CEventLoop& loop, CReceiveDispatcher& receive,
         CNMEA0183& codec, CPollingSwitch& polling, CDeviceEvents& events);
  ~CProbe();
  CProbe(const CProbe&) = delete;
  CProbe& operator=(const CProbe&) = delete;

  /// Sends `query` and decides 500 ms later (ProbeDone), or later while nothing answers.
  void Start(ProbeQuery query);
  bool IsProbing() const;
  /// How long the probe may listen while nothing answers (500 ms in the window: it decides
  /// then, whatever it heard). The command-line tool lets it listen up to its timeout.
  void SetListenLimit(Ms limit) { listenLimit_ = limit; }

 private:
  void Ask();
  void OnTimer();
  /// Something it can decide on: a frame, a reading, a declination.
  bool HeardAnything() const;
  int ReadingsHeard() const { return receive_.readingCount - readingsBefore_; }

  ExchangeState& exchange_;
  DeviceState& device_;
  CEventLoop& loop_;
  CReceiveDispatcher& receive_;
  CNMEA0183& codec_;
  CPollingSwitch& polling_;
  CDeviceEvents& events_;
  Ms listenLimit_{500};
  Ms endsAt_{0};
  ProbeQuery query_ = ProbeQuery::None;
  int readingsBefore_ = 0;  // readings accepted before the probe began
};

}  // namespace orvane
