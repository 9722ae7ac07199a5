#include "TestRunner.h"

#include <poll.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <ostream>

#include "CliDb.h"
#include "CliSession.h"
#include "OrvaneVersion.h"
#include "Sha256.h"
#include "TestPlan.h"
#include "TestRecord.h"
#include "TestStatistics.h"
#include "core/protocol/ModelTable.h"
#include "core/protocol/UserInput.h"
#include "core/serial/BaudRates.h"
#include "core/serial/PortList.h"
#include "core/settings/AtomicFile.h"

namespace orvane::cli {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxPlanBytes = 1 << 20;
constexpr int kTrafficTimerId = 1;
constexpr Ms kTrafficPeriod{50};
// The module keeps its declination in tenths of a degree.
constexpr double kDeclinationResolution = 0.05;

std::string Now() { return IsoTimestamp(std::chrono::system_clock::now()); }

/// Three decimals: the readings carry no more.
double Rounded(double value) { return std::round(value * 1000.0) / 1000.0; }

using Json = nlohmann::ordered_json;

/// Null for no limit.
Json LimitJson(const Limit& limit) {
  Json object;
  if (limit.low) object["low"] = *limit.low;
  if (limit.high) object["high"] = *limit.high;
  return object;
}

Measurement Limited(const std::string& name, double value, const std::string& unit, const Limit& limit) {
  return {name, Rounded(value), unit, LimitJson(limit),
          limit.Holds(value) ? TestOutcome::Pass : TestOutcome::Fail};
}

/// A count or a whole percentage.
Measurement Limited(const std::string& name, int value, const std::string& unit, const Limit& limit) {
  return {name, value, unit, LimitJson(limit), limit.Holds(value) ? TestOutcome::Pass : TestOutcome::Fail};
}

/// A whole number as one, so a mode reads 1 rather than 1.0.
Json Number(double value) {
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e9)
    return static_cast<long long>(value);
  return value;
}

/// A value read back against the value set.
Measurement ReadBack(const std::string& name, double value, double set, double tolerance,
                     const std::string& unit = {}) {
  Json limits = {{"reference", Number(set)}};
  if (tolerance > 0) limits["tolerance"] = tolerance;
  return {name, Number(value), unit, limits,
          std::fabs(value - set) <= tolerance ? TestOutcome::Pass : TestOutcome::Fail};
}

/// Standard input has a line (or its end) to read.
bool InputReady() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

/// The port's device and its by-id name, as the port list shows them.
void IdentifyPort(const CliOptions& o, RunRecord& record) {
  CPortList ports(PortRoots{o.portLinks});
  const bool numbered = o.port.rfind("COM", 0) == 0;
  const int com = numbered ? ParseComNumber(o.port) : 0;
  record.portName = o.port;
  record.portDevice = numbered ? ports.DevicePath(com) : o.port;
  std::error_code ec;
  const fs::path wanted = fs::weakly_canonical(record.portDevice, ec);
  for (const PortEntry& entry : ports.Enumerate()) {
    const bool same = (numbered && entry.comNumber == com) ||
                      (!ec && fs::weakly_canonical(entry.device, ec) == wanted && !ec);
    if (!same) continue;
    record.portDevice = entry.device;
    record.portById = entry.identity.byId;
    break;
  }
}

class CTestRunner {
 public:
  CTestRunner(const CliOptions& sessionOptions, const TestPlan& plan, bool prompt, bool traffic,
              CCliReport& report, CUnitLog* log)
      : plan_(plan),
        prompt_(prompt),
        traffic_(traffic),
        report_(report),
        log_(log),
        session_(sessionOptions, report) {
    session_.TakeTrafficLog();
    session_.OnReading([this] { OnReading(); });
    session_.Loop().StartTimer({this, kTrafficTimerId}, kTrafficPeriod, [this] { DrainTraffic(); });
  }
  ~CTestRunner() {
    session_.Loop().StopTimer({this, kTrafficTimerId});
    session_.Device().Shutdown();
    DrainTraffic();
    if (log_) log_->Flush();
  }

  CommandResult Configure() { return session_.Configure(); }

  /// The probe, then the plan's steps; after an error (or a failure, when the plan says so)
  /// the rest are skipped.
  void Run(RunRecord& record) {
    record.steps.push_back(Probe());
    Logged(record.steps.back());
    for (const PlanStep& planStep : plan_.steps) {
      const TestOutcome sofar = record.Outcome();
      if (sofar == TestOutcome::Error || (sofar == TestOutcome::Fail && plan_.stopOnFailure)) {
        StepResult skipped{planStep.name, TypeName(planStep), TestOutcome::Skipped,
                           "not run: an earlier step ended the plan", Now(), Now(), {}};
        record.steps.push_back(skipped);
        continue;
      }
      record.steps.push_back(RunStep(planStep));
      Logged(record.steps.back());
    }
  }

  /// The result of the first error: no answer, or the port failed.
  CommandResult ErrorResult() const { return errorResult_; }

 private:
  static std::string TypeName(const PlanStep& step) {
    switch (step.body.index()) {
      case 0: return "set";
      case 1: return "readings";
      case 2: return "output";
      default: return "calibration";
    }
  }

  void Logged(const StepResult& step) {
    DrainTraffic();
    std::string line = "step " + step.name + ": " + std::string(OutcomeName(step.outcome));
    for (const Measurement& m : step.measurements)
      line += "; " + m.name + "=" + m.value.dump() + " " + std::string(OutcomeName(m.outcome));
    if (!step.message.empty()) line += "; " + step.message;
    if (log_) log_->Line(line);
    report_.Info(line);
  }

  StepResult RunStep(const PlanStep& planStep) {
    StepResult step{planStep.name, TypeName(planStep), TestOutcome::Pass, {}, Now(), {}, {}};
    if (log_) log_->Line("step " + planStep.name + " begins");
    if (const auto* s = std::get_if<SetStep>(&planStep.body)) RunSet(*s, step);
    if (const auto* s = std::get_if<ReadingsStep>(&planStep.body)) RunReadings(*s, step);
    if (const auto* s = std::get_if<OutputStep>(&planStep.body)) RunOutput(*s, step);
    if (const auto* s = std::get_if<CalibrationStep>(&planStep.body)) RunCalibration(*s, step);
    if (session_.PortFailed()) Failed(step, "the port failed", CommandResult::PortFailed);
    if (session_.Interrupted()) Failed(step, "interrupted by a signal", CommandResult::Interrupted);
    step.end = Now();
    return step;
  }

  // ---- what every step needs

  void Failed(StepResult& step, const std::string& why, CommandResult result) {
    step.Error(why);
    if (errorResult_ == CommandResult::Done) errorResult_ = result;
  }

  double Timeout() const { return session_.Options().timeoutSeconds; }
  /// The port failed or a signal came: the step ends, and says so at its end.
  bool Ended() const { return session_.PortFailed() || session_.Interrupted(); }

  /// Runs until `done` and nothing more is due, or the timeout; false also when the port
  /// failed.
  bool Await(const std::function<bool()>& done, double seconds) {
    return session_.Await(done, seconds) == CommandResult::Done;
  }

  /// Waits for the acknowledgement of what `outcome` sent; false with the step in error.
  bool Acknowledged(const Outcome& outcome, StepResult& step, const std::string& what) {
    const CommandResult result = session_.AwaitAcknowledgement(outcome);
    if (result == CommandResult::Done) return true;
    if (result == CommandResult::PortFailed)
      Failed(step, what + ": the port failed", CommandResult::PortFailed);
    else if (result != CommandResult::Interrupted)  // said at the end of the step
      Failed(step, what + ": not acknowledged", CommandResult::NoAnswer);
    return false;
  }

  /// A command nothing acknowledges: runs until it is on the wire and past its reply time.
  void SentOnce(const Outcome& outcome) { session_.AwaitSent(outcome); }

  /// Readings flow: the module streams, or it is polled in answer output.
  bool ReadingsFlow(StepResult& step) {
    const CliState& s = session_.State();
    if (s.outputMode == OutputMode::Auto || s.protocolKind.load() == ProtocolKind::Text ||
        s.pollingActive)
      return true;
    return Acknowledged(session_.Settings().StartPolling(), step, "answer output");
  }

  /// The module answers a declination query (68) or sends a reading (text) within the timeout.
  bool Answers() {
    if (session_.State().protocolKind.load() == ProtocolKind::Text) {
      const int before = readings_;
      return Await([&] { return readings_ > before; }, Timeout());
    }
    auto& receive = session_.Device().Receive();
    receive.declinationSeen = false;
    session_.Pages().QueryDeclination();
    return Await([&] { return receive.declinationSeen; }, Timeout());
  }

  // ---- the steps

  StepResult Probe() {
    StepResult step{"probe", "probe", TestOutcome::Pass, {}, Now(), {}, {}};
    if (log_) log_->Line("step probe begins");
    if (const CommandResult opened = session_.OpenAndProbe(); opened != CommandResult::Done) {
      if (opened == CommandResult::Interrupted)
        Failed(step, "interrupted by a signal", opened);
      else if (session_.PortFailed())
        Failed(step, "the port failed", CommandResult::PortFailed);
      else
        Failed(step, "the port could not be opened: " + session_.Device().LastOpenFailure(),
               CommandResult::PortFailed);
      step.end = Now();
      return step;
    }
    const ProbeResult& probe = session_.Probe();
    // The text protocol streams and answers no query: its sentences are the answer.
    const bool streams = probe.finding == ProbeResult::Finding::AutoOutput ||
                         (session_.State().protocolKind.load() == ProtocolKind::Text && readings_ > 0);
    if (session_.PortFailed()) {
      Failed(step, "the port failed", CommandResult::PortFailed);
    } else if (probe.finding == ProbeResult::Finding::Silent && !streams) {
      step.Add({"output-mode", nullptr, {}, nullptr, TestOutcome::Error});
      Failed(step, "the module did not answer", CommandResult::NoAnswer);
    } else {
      step.Add({"output-mode", streams ? "auto" : "answer", {}, nullptr, TestOutcome::Pass});
      step.Add({"address", session_.State().deviceAddress.load(), {}, nullptr, TestOutcome::Pass});
    }
    step.end = Now();
    return step;
  }

  void RunSet(const SetStep& s, StepResult& step) {
    const std::string name(SettingName(s.setting));
    const int whole = static_cast<int>(s.value);
    CSettingOperations& settings = session_.Settings();
    CPageOperations& pages = session_.Pages();
    switch (s.setting) {
      case Setting::Declination: {
        if (!Acknowledged(settings.SetDeclination(s.value), step, name)) return;
        auto& receive = session_.Device().Receive();
        receive.declinationSeen = false;
        pages.QueryDeclination();
        if (!Await([&] { return receive.declinationSeen; }, Timeout()))
          return Failed(step, "no declination read back", CommandResult::NoAnswer);
        const auto value = ParseFiniteNumber(session_.State().displayTexts.declination);
        step.Add(ReadBack(name, value.value_or(NAN), s.value, kDeclinationResolution, "deg"));
        return;
      }
      case Setting::Address:
      case Setting::Baud: {
        const bool baud = s.setting == Setting::Baud;
        const Outcome sent = baud ? settings.SetModuleBaud(BaudIndexOf(whole))
                                  : settings.SetModuleAddress(whole);
        if (!Acknowledged(sent, step, name)) return;
        if (baud) {
          // The port reopens at the new rate once acknowledged (after the follow-up in text).
          const CliState& st = session_.State();
          Await([&] { return st.portOpen && st.lineSettings.baudRate == whole; }, Timeout());
        }
        // Read back: the module answers at the new address or rate.
        step.Add(ReadBack(name, Answers() ? s.value : NAN, s.value, 0));
        return;
      }
      case Setting::Frequency:
        Acknowledged(settings.SetOutputFrequency(whole), step, name);
        step.message = "not read back: an output step measures the rate";
        return;
      case Setting::InstallMode: {
        if (!Acknowledged(pages.SetInstallMode(whole), step, name)) return;
        // In the text protocol "#F33.6=1" follows: let it leave first.
        Await([&] { return !session_.Device().IsFollowUpDue(); }, 5);
        if (!PageOffers(plan_.modelIndex, PageCommand::QueryInstallMode)) {
          step.message = "not read back: the model has no query for it";
          return;
        }
        const int before = session_.InstallModeReports();
        pages.QueryInstallMode();
        if (!Await([&] { return session_.InstallModeReports() > before; }, Timeout()))
          return Failed(step, "no installation mode read back", CommandResult::NoAnswer);
        step.Add(ReadBack(name, *session_.InstallMode(), s.value, 0));
        return;
      }
      case Setting::Threshold:
        SentOnce(ModelInfoOf(plan_.modelIndex).page == PageKind::Vnx660
                     ? pages.SetThresholdValue(s.value)
                     : pages.SetThreshold(whole));
        step.message = "not read back: the module neither acknowledges nor reports it";
        return;
      case Setting::WorkMode: {
        SentOnce(pages.SetWorkMode(whole));
        if (!HasStatusByte(plan_.modelIndex)) {
          step.message = "not read back: the model's readings carry no status";
          return;
        }
        // Read back from the status of the readings that follow.
        if (!ReadingsFlow(step)) return;
        const AttitudeStatus& status = session_.State().attitudeStatus;
        const int before = readings_;
        const bool seen = Await([&] { return readings_ > before && status.workMode == whole; },
                                Timeout());
        if (readings_ == before) return Failed(step, "no reading arrived", CommandResult::NoAnswer);
        step.Add(ReadBack(name, seen ? whole : status.workMode, s.value, 0));
        return;
      }
    }
  }

  void RunReadings(const ReadingsStep& s, StepResult& step) {
    if (!ReadingsFlow(step)) return;
    collected_.clear();
    collecting_ = true;
    while (collected_.size() < static_cast<std::size_t>(s.count)) {
      const std::size_t before = collected_.size();
      if (!Await([&] { return collected_.size() > before; }, Timeout())) break;
    }
    collecting_ = false;
    if (collected_.size() < static_cast<std::size_t>(s.count)) {
      if (!Ended())
        Failed(step, std::to_string(collected_.size()) + " of " + std::to_string(s.count) +
                         " readings arrived",
               CommandResult::NoAnswer);
      return;
    }
    std::vector<double> roll, pitch, yaw;
    for (const AttitudeReading& r : collected_) {
      roll.push_back(r.roll);
      pitch.push_back(r.pitch);
      yaw.push_back(r.yaw);
    }
    AddAxis(step, "roll", s.roll, LinearStatistics(roll), false);
    AddAxis(step, "pitch", s.pitch, LinearStatistics(pitch), false);
    AddAxis(step, "yaw", s.yaw, CircularStatistics(yaw), true);
  }

  static void AddAxis(StepResult& step, const std::string& axis, const std::optional<AxisLimits>& limits,
                      const SeriesStatistics& stats, bool circular) {
    if (!limits) return;
    Json meanLimits = {{"reference", limits->reference}};
    TestOutcome meanOutcome = TestOutcome::Pass;
    if (limits->tolerance) {
      meanLimits["tolerance"] = *limits->tolerance;
      const double off = circular ? AngleDifference(limits->reference, stats.mean)
                                  : stats.mean - limits->reference;
      if (std::fabs(off) > *limits->tolerance) meanOutcome = TestOutcome::Fail;
    }
    step.Add({axis + ".mean", Rounded(stats.mean), "deg", meanLimits, meanOutcome});
    Limit spread;
    spread.high = limits->spread;
    step.Add(Limited(axis + ".spread", stats.spread, "deg", spread));
  }

  void RunOutput(const OutputStep& s, StepResult& step) {
    const CliState& st = session_.State();
    const bool text = st.protocolKind.load() == ProtocolKind::Text;
    if (s.frequency) {
      if (!Acknowledged(session_.Settings().SetOutputFrequency(*s.frequency), step, "frequency")) return;
    } else if (!text && st.outputMode != OutputMode::Auto) {
      if (!Acknowledged(session_.Settings().ChooseOutputMode(OutputMode::Auto), step, "auto output"))
        return;
    }
    // Counted from the first reading on: the module may take a moment to start streaming.
    const int first = readings_;
    if (!Await([&] { return readings_ > first; }, Timeout())) {
      if (!Ended()) Failed(step, "no output within the timeout", CommandResult::NoAnswer);
      return;
    }
    DrainTraffic();
    const int readings = readings_, sentences = sentences_;
    const int misses = session_.Device().Receive().missCount;
    session_.RunFor(s.seconds);
    if (Ended()) return;
    DrainTraffic();
    const int got = readings_ - readings;
    // The text protocol drops a bad sentence without counting it: every "$" sentence that
    // gave no reading is one.
    const int bad = text ? (sentences_ - sentences) - got : session_.Device().Receive().missCount - misses;
    step.Add(Limited("rate", got / s.seconds, "Hz", s.rate));
    step.Add(Limited("bad-frames", std::max(bad, 0), "frames", s.badFrames));
  }

  void RunCalibration(const CalibrationStep& s, StepResult& step) {
    CPageOperations& pages = session_.Pages();
    SentOnce(pages.SetCalibrationMode(s.automatic));
    if (!Acknowledged(pages.StartCalibration(CalPosition::Horizontal), step, "calibration start"))
      return;
    const std::size_t n = s.positions.size();
    for (std::size_t i = 0; i < n; ++i) {
      const std::string where = s.positions[i] + " (" + std::to_string(i + 1) + " of " +
                                std::to_string(n) + ")";
      if (log_) log_->Line("position " + where);
      if (!AtPosition(where, s.waitSeconds, step)) return;
      if (s.automatic) continue;  // the module samples by itself
      for (int k = 0; k < s.samples; ++k) {
        const int before = session_.SampleReports();
        SentOnce(pages.TakeSample());
        Await([&] { return session_.SampleReports() > before; }, Timeout());  // a count may follow
        if (Ended()) return;
      }
    }
    const int before = session_.ResultReports();
    if (!Acknowledged(pages.StopCalibration(), step, "calibration stop")) return;
    if (session_.ResultReports() == before || !session_.Results())
      return Failed(step, "the module reported no results", CommandResult::NoAnswer);
    const CalResults& r = *session_.Results();
    step.Add(Limited("x", r.x, "%", s.x));
    step.Add(Limited("y", r.y, "%", s.y));
    step.Add(Limited("z", r.z, "%", s.z));
    if (!s.save) return;
    if (step.outcome != TestOutcome::Pass) {
      step.message = "not saved: the results are outside their limits";
      return;
    }
    if (Acknowledged(pages.SaveCalibration(CalPosition::Horizontal), step, "calibration save"))
      step.message = "saved";
  }

  /// The operator turns the unit and presses Enter; without one, a fixed wait.
  bool AtPosition(const std::string& where, double waitSeconds, StepResult& step) {
    if (!prompt_) {
      report_.Info("Position " + where + ": waiting " + NumberWords(waitSeconds) + " s");
      session_.RunFor(waitSeconds);
      return !Ended();
    }
    report_.Err() << "Turn the unit to " << where << ", then press Enter" << std::endl;
    // The exchange goes on while the operator turns the unit.
    session_.Await(InputReady, 1e9);
    if (Ended()) return false;
    std::string line;
    if (!std::getline(std::cin, line)) {
      Failed(step, "no operator: standard input ended (--no-prompt waits instead)", CommandResult::NoAnswer);
      return false;
    }
    return true;
  }

  static std::string NumberWords(double value) { return nlohmann::json(value).dump(); }

  // ---- what arrives

  void OnReading() {
    ++readings_;
    if (collecting_) collected_.push_back(session_.State().attitudeReading);
    DrainTraffic();
  }

  /// Moves the exchange's traffic into the log (and to standard error with --traffic), and
  /// counts the "$" sentences that arrived complete.
  void DrainTraffic() {
    std::string& text = session_.State().trafficLog;
    if (text.empty()) return;
    if (traffic_) report_.Traffic(text);
    if (log_) log_->Traffic(text);
    for (char c : text) {
      window_ = (window_ + c).substr(window_.size() + 1 > 5 ? window_.size() + 1 - 5 : 0);
      if (window_ == "Rx: $") {
        inSentence_ = true;
      } else if (c == '\r' && inSentence_) {
        inSentence_ = false;
        ++sentences_;
      }
    }
    text.clear();
  }

  const TestPlan& plan_;
  bool prompt_;
  bool traffic_;
  CCliReport& report_;
  CUnitLog* log_;
  CommandResult errorResult_ = CommandResult::Done;
  int readings_ = 0;
  bool collecting_ = false;
  std::vector<AttitudeReading> collected_;
  int sentences_ = 0;
  std::string window_;
  bool inSentence_ = false;
  CCliSession session_;  // last: its events reach the members above until it is gone
};

}  // namespace

CommandResult TestCommand(const CliOptions& o, CCliReport& report) {
  const auto& words = CommandWords(o);
  if (words.size() != 1) return report.Fail(CommandResult::Usage, "test takes one plan file");
  const std::string& planPath = words[0];
  const FileReadResult planFile = ReadSmallFile(planPath, kMaxPlanBytes);
  if (planFile.status != FileReadStatus::Ok)
    return report.Fail(CommandResult::BadPlan, "cannot read the plan " + planPath);
  std::string error;
  const auto plan = ParseTestPlan(planFile.bytes, o.textProtocol, error);
  if (!plan) return report.Fail(CommandResult::BadPlan, planPath + ": " + error);

  const auto unitId = CommandOption(o, "--unit-id");
  if (CommandFlag(o, "--unit-id") && (!unitId || unitId->empty()))
    return report.Fail(CommandResult::Usage, "--unit-id needs a value");
  const auto reportOption = CommandOption(o, "--report");
  if (CommandFlag(o, "--report") && (!reportOption || reportOption->empty()))
    return report.Fail(CommandResult::Usage, "--report needs a file name");
  const std::string started = Now();
  std::string stamp = started;
  for (char& c : stamp)
    if (c == ':') c = '-';
  const fs::path recordPath =
      reportOption ? fs::path(*reportOption)
                   : fs::path((unitId ? SanitiseUnitId(*unitId) : std::string("unit")) + "_" + stamp + ".json");
  const fs::path folder = recordPath.has_parent_path() ? recordPath.parent_path() : fs::path(".");
  std::error_code ec;
  if (!fs::is_directory(folder, ec))
    return report.Fail(CommandResult::Usage, "no such folder for the record: " + folder.string());

  std::optional<CUnitLog> log;
  if (unitId) {
    const fs::path logPath = folder / (SanitiseUnitId(*unitId) + ".log");
    log.emplace(logPath.string());
    if (!log->IsOpen())
      return report.Fail(CommandResult::RecordFailed, "cannot write the unit's log " + logPath.string());
  }

  // The plan names the product; the command line the station's port.
  CliOptions sessionOptions = o;
  sessionOptions.model = plan->model;
  if (plan->textProtocol) sessionOptions.textProtocol = *plan->textProtocol;
  if (plan->baud) sessionOptions.baud = *plan->baud;
  if (plan->address) sessionOptions.address = *plan->address;
  sessionOptions.traffic = false;  // the runner passes the traffic on itself

  RunRecord record;
  record.unitId = unitId.value_or("");
  record.planName = plan->name;
  record.planFile = fs::absolute(planPath, ec).string();
  record.planSha256 = Sha256Hex(planFile.bytes);
  record.toolVersion = ORVANE_VERSION;
  record.model = plan->model;
  record.protocol = sessionOptions.textProtocol ? "nmea" : "68";
  record.start = started;
  IdentifyPort(o, record);

  CommandResult errorResult = CommandResult::Done;
  {
    CTestRunner runner(sessionOptions, *plan, !CommandFlag(o, "--no-prompt"), o.traffic, report,
                       log ? &*log : nullptr);
    if (const CommandResult configured = runner.Configure(); configured != CommandResult::Done)
      return configured;
    if (log) log->Line("run begins: unit " + record.unitId + ", plan " + plan->name + " (" +
                       record.planSha256 + "), port " + record.portName + " " + record.portDevice);
    runner.Run(record);
    errorResult = runner.ErrorResult();
  }
  record.end = Now();
  const TestOutcome outcome = record.Outcome();
  const auto failures = record.Failures();
  std::string failed;
  for (const auto& f : failures) failed += (failed.empty() ? "" : ",") + f;
  if (log) log->Line("run ends: " + std::string(OutcomeName(outcome)) + (failed.empty() ? "" : " " + failed));

  const std::string recordFile = fs::absolute(recordPath, ec).string();
  if (!WriteRecord(recordFile, record))
    return report.Fail(CommandResult::RecordFailed, "cannot write the record " + recordFile);
  StoreRunOrSpool(o, report, folder, recordFile);
  nlohmann::json result = {{"unit", record.unitId.empty() ? nlohmann::json(nullptr) : nlohmann::json(record.unitId)},
                           {"outcome", OutcomeName(outcome)},
                           {"failed", failures},
                           {"record", recordFile}};
  std::string text = std::string(OutcomeName(outcome)) + " unit=" + (record.unitId.empty() ? "-" : record.unitId);
  if (!failed.empty()) text += " failed=" + failed;
  text += " record=" + recordFile;
  report.Result(result, text);
  switch (outcome) {
    case TestOutcome::Pass:
    case TestOutcome::Skipped: return CommandResult::Done;
    case TestOutcome::Fail: return report.Fail(CommandResult::TestFailed, "the unit failed: " + failed);
    case TestOutcome::Error: break;
  }
  return report.Fail(errorResult == CommandResult::Done ? CommandResult::NoAnswer : errorResult,
                     "the test ended in error: " + failed);
}

}  // namespace orvane::cli
