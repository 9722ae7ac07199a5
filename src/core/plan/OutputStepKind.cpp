#include "core/plan/OutputStepKind.h"

#include <algorithm>

#include "core/plan/Measurements.h"

namespace orvane::plan {

void COutputStepKind::Run(CStepContext& context, StepResult& step) const {
  const OutputStep& s = fields_;
  CStepDevice& device = context.Device();
  const bool text = device.Exchange().protocolKind.load() == ProtocolKind::Text;
  if (s.frequency) {
    context.StreamingChanged();
    if (!context.Acknowledged(device.Settings().SetOutputFrequency(*s.frequency), step, "frequency")) return;
  } else if (!text && device.Connection().outputMode != OutputMode::Auto) {
    context.StreamingChanged();
    if (!context.Acknowledged(device.Settings().ChooseOutputMode(OutputMode::Auto), step, "auto output")) return;
  }
  // Counted from the first reading on: the module may take a moment to start streaming.
  const int first = context.Readings();
  if (!context.Await([&] { return context.Readings() > first; }, context.Timeout())) {
    if (!context.Ended()) context.Failed(step, "no output within the timeout", WaitResult::NoAnswer);
    return;
  }
  device.DrainTraffic();
  const int readings = context.Readings(), sentences = context.Sentences();
  const int misses = device.Receive().missCount;
  device.RunFor(s.seconds);
  if (context.Ended()) return;
  device.DrainTraffic();
  const int got = context.Readings() - readings;
  // The text protocol drops a bad sentence without counting it: every "$" sentence that
  // gave no reading is one.
  const int bad = text ? (context.Sentences() - sentences) - got : device.Receive().missCount - misses;
  step.Add(Limited("rate", got / s.seconds, "Hz", s.rate));
  step.Add(Limited("bad-frames", std::max(bad, 0), "frames", s.badFrames));
}

}  // namespace orvane::plan
