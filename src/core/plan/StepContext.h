#pragma once
// What every step of a run shares: the unit's device, the operator, the unit's log, the
// readings as they arrive, the first error, and what the run changed on the unit for the
// cleanup to set back. The waits here end a step in error the one way all steps do.

#include <functional>
#include <string>
#include <vector>

#include "core/plan/OperatorPrompt.h"
#include "core/plan/StepDevice.h"
#include "core/plan/TestPlan.h"
#include "core/plan/TestRecord.h"
#include "core/plan/UnitLog.h"

namespace orvane::plan {

class CStepContext {
 public:
  CStepContext(CStepDevice& device, COperatorPrompt& prompt, CUnitLog& log, const TestPlan& plan);

  CStepDevice& Device() { return device_; }
  COperatorPrompt& Prompt() { return prompt_; }
  const TestPlan& Plan() const { return plan_; }

  // ---- what arrives (the device's owner hands it over)

  /// A reading was accepted: counted, and kept while collecting.
  void OnReading();
  /// The exchange's traffic, handed over within the event that logged it: into the unit's log
  /// (each line with that time), and the "$" sentences that arrived complete counted.
  void OnTraffic(const std::string& text);

  int Readings() const { return readings_; }
  int Sentences() const { return sentences_; }
  /// Keeps every reading from now on (the earlier ones dropped) until StopCollecting.
  void StartCollecting();
  void StopCollecting() { collecting_ = false; }
  const std::vector<AttitudeReading>& Collected() const { return collected_; }

  // ---- the unit's log

  /// A line of the unit's log, after every byte of traffic that came before it.
  void LogLine(const std::string& text);

  // ---- waits

  double Timeout() const { return device_.Timeout(); }
  /// A signal came or the operator's input ended: the run stops where it is.
  bool Aborted() const { return device_.Interrupted() || operatorGone_; }
  bool OperatorGone() const { return operatorGone_; }
  /// The port failed or the run was aborted: the step ends, and says so at its end.
  bool Ended() const { return device_.PortFailed() || Aborted(); }
  /// Runs until `done` and nothing more is due, or the timeout; false also when the port
  /// failed.
  bool Await(const std::function<bool()>& done, double seconds);
  /// Waits for the acknowledgement of what `outcome` sent; false with the step in error.
  bool Acknowledged(const Outcome& outcome, StepResult& step, const std::string& what);
  /// Whether `outcome` sent a query that nothing acknowledges; the step fails when not.
  bool Sent(const Outcome& outcome, StepResult& step, const std::string& what);
  /// A command nothing waits for: runs until it is on the wire and past its reply time.
  void SentOnce(const Outcome& outcome) { device_.AwaitSent(outcome); }
  /// Readings flow: the module streams, or it is polled in answer output.
  bool ReadingsFlow(StepResult& step);
  /// The module answers a declination query (68) or sends a reading (text) within the timeout.
  bool Answers();
  /// The operator turns the unit and confirms (asked with `request`, by default "Turn the
  /// unit to WHERE, then press Enter"); unattended, a fixed wait. False when the run ends
  /// meanwhile: the port failed, a signal came, or the operator's input ended.
  bool AtPosition(const std::string& where, double waitSeconds, const std::string& request = {});

  // ---- errors

  /// Ends the step in error with `why`; the first error's result is the run's.
  void Failed(StepResult& step, const std::string& why, WaitResult result);
  /// The first error's result; Done when there was none.
  WaitResult FirstError() const { return firstError_; }
  /// A setting the module cannot give back: recorded, never counted as a pass.
  static void NotReadBack(StepResult& step, const std::string& name, const std::string& why);

  // ---- what the run changed on the unit, for the cleanup

  void StreamingChanged() { streamingChanged_ = true; }
  bool HasChangedStreaming() const { return streamingChanged_; }
  void Calibrating(bool on) { calibrating_ = on; }
  bool IsCalibrating() const { return calibrating_; }

 private:
  CStepDevice& device_;
  COperatorPrompt& prompt_;
  CUnitLog& log_;
  const TestPlan& plan_;
  WaitResult firstError_ = WaitResult::Done;
  int readings_ = 0;
  bool collecting_ = false;
  std::vector<AttitudeReading> collected_;
  int sentences_ = 0;
  std::string window_;
  bool inSentence_ = false;
  bool operatorGone_ = false;
  bool streamingChanged_ = false;  // a step made the module stream
  bool calibrating_ = false;       // a calibration was started and not stopped
};

}  // namespace orvane::plan
