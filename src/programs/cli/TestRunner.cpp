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
#include "UnitFolder.h"
#include "core/protocol/ModelTable.h"
#include "core/protocol/UserInput.h"
#include "core/serial/BaudRates.h"
#include "core/serial/PortList.h"
#include "core/settings/AtomicFile.h"
#include "core/swing/SwingFit.h"

namespace orvane::cli {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxPlanBytes = 1 << 20;
// The module keeps its declination in tenths of a degree.
constexpr double kDeclinationResolution = 0.05;
// A turned unit holds still once a heading's readings spread no more than this (degrees).
constexpr double kSteadySpread = 0.5;
// A unit that has not held still after this many readings per sample is reported.
constexpr int kSteadyPatience = 10;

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
              CCliReport& report, CUnitLog& log)
      : plan_(plan),
        prompt_(prompt),
        traffic_(traffic),
        report_(report),
        log_(log),
        session_(sessionOptions, report) {
    session_.SetTrafficSink([this](std::string& text) { OnTraffic(text); });
    session_.OnReading([this] { OnReading(); });
  }
  ~CTestRunner() {
    session_.Device().Shutdown();
    session_.DrainTraffic();
    log_.Flush();
  }

  CommandResult Configure() { return session_.Configure(); }

  /// The probe, then the plan's steps; after an error or an abort (or a failure, when the
  /// plan says so) the rest are skipped. Then the cleanup, whatever happened.
  void Run(RunRecord& record) {
    record.steps.push_back(Probe());
    Logged(record.steps.back());
    firstLine_ = session_.State().lineSettings;
    firstAddress_ = session_.State().deviceAddress.load();
    for (const PlanStep& planStep : plan_.steps) {
      const TestOutcome sofar = record.Outcome();
      if (Aborted() || sofar == TestOutcome::Error ||
          (sofar == TestOutcome::Fail && plan_.stopOnFailure)) {
        StepResult skipped{planStep.name, TypeName(planStep), TestOutcome::Skipped,
                           Aborted() ? "not run: the run was aborted"
                                     : "not run: an earlier step ended the plan",
                           Now(), Now(), {}, {}};
        record.steps.push_back(skipped);
        continue;
      }
      record.steps.push_back(RunStep(planStep));
      Logged(record.steps.back());
    }
    record.aborted = Aborted();
    Cleanup(record);
  }

  /// The result of the first error: no answer, or the port failed; Interrupted after an abort.
  CommandResult ErrorResult() const { return Aborted() ? CommandResult::Interrupted : errorResult_; }

 private:
  static std::string TypeName(const PlanStep& step) {
    switch (step.body.index()) {
      case 0: return "set";
      case 1: return "readings";
      case 2: return "output";
      case 3: return "calibration";
      default: return "headings";
    }
  }

  /// A line of the unit's log, after every byte of traffic that came before it.
  void LogLine(const std::string& text) {
    session_.DrainTraffic();
    log_.Line(text);
  }

  void Logged(const StepResult& step) {
    std::string line = "step " + step.name + ": " + std::string(OutcomeName(step.outcome));
    for (const Measurement& m : step.measurements)
      line += "; " + m.name + "=" + m.value.dump() + " " + std::string(OutcomeName(m.outcome));
    if (!step.message.empty()) line += "; " + step.message;
    LogLine(line);
    report_.Info(line);
  }

  StepResult RunStep(const PlanStep& planStep) {
    StepResult step{planStep.name, TypeName(planStep), TestOutcome::Pass, {}, Now(), {}, {}, {}};
    LogLine("step " + planStep.name + " begins");
    if (const auto* s = std::get_if<SetStep>(&planStep.body)) RunSet(*s, step);
    if (const auto* s = std::get_if<ReadingsStep>(&planStep.body)) RunReadings(*s, step);
    if (const auto* s = std::get_if<OutputStep>(&planStep.body)) RunOutput(*s, step);
    if (const auto* s = std::get_if<CalibrationStep>(&planStep.body)) RunCalibration(*s, step);
    if (const auto* s = std::get_if<HeadingsStep>(&planStep.body)) RunHeadings(*s, step);
    if (session_.PortFailed()) Failed(step, "the port failed", CommandResult::PortFailed);
    if (Aborted()) {
      step.outcome = TestOutcome::Aborted;
      if (step.message.empty())
        step.message = operatorGone_ ? "aborted: no operator (standard input ended)"
                                     : "aborted by a signal";
    }
    step.end = Now();
    return step;
  }

  // ---- what every step needs

  void Failed(StepResult& step, const std::string& why, CommandResult result) {
    step.Error(why);
    if (errorResult_ == CommandResult::Done) errorResult_ = result;
  }

  double Timeout() const { return session_.Options().timeoutSeconds; }
  /// A signal came or the operator's input ended: the run stops where it is.
  bool Aborted() const { return session_.Interrupted() || operatorGone_; }
  /// The port failed or the run was aborted: the step ends, and says so at its end.
  bool Ended() const { return session_.PortFailed() || Aborted(); }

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

  /// A command nothing waits for: runs until it is on the wire and past its reply time.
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

  /// A setting the module cannot give back: recorded, never counted as a pass.
  static void NotReadBack(StepResult& step, const std::string& name, const std::string& why) {
    step.Add({name, nullptr, {}, nullptr, TestOutcome::NotMeasured});
    step.message = "not read back: " + why;
  }

  // ---- the steps

  StepResult Probe() {
    StepResult step{"probe", "probe", TestOutcome::Pass, {}, Now(), {}, {}, {}};
    LogLine("step probe begins");
    if (const CommandResult opened = session_.OpenAndProbe(); opened != CommandResult::Done) {
      if (opened == CommandResult::Interrupted)
        step.outcome = TestOutcome::Aborted, step.message = "aborted by a signal";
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
    answeredFirst_ = !streams;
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
        // The one wait covers the reopen at the new rate (after the follow-up in text).
        // Read back: the module answers at the new address or rate.
        step.Add(ReadBack(name, Answers() ? s.value : NAN, s.value, 0));
        return;
      }
      case Setting::Frequency:
        if (!Acknowledged(settings.SetOutputFrequency(whole), step, name)) return;
        if (whole == 0) {
          // Entry 0 is answer output: the module waits to be asked, so the tool asks.
          if (session_.State().protocolKind.load() == ProtocolKind::Frame68 &&
              !session_.State().pollingActive &&
              !Acknowledged(settings.StartPolling(), step, "answer output"))
            return;
        } else {
          streamingChanged_ = true;
        }
        NotReadBack(step, name, "an output step measures the rate");
        return;
      case Setting::InstallMode: {
        if (!Acknowledged(pages.SetInstallMode(whole), step, name)) return;
        if (!PageOffers(plan_.modelIndex, PageCommand::QueryInstallMode))
          return NotReadBack(step, name, "the model has no query for it");
        const int before = session_.InstallModeReports();
        pages.QueryInstallMode();
        if (!Await([&] { return session_.InstallModeReports() > before; }, Timeout()))
          return Failed(step, "no installation mode read back", CommandResult::NoAnswer);
        step.Add(ReadBack(name, *session_.InstallMode(), s.value, 0));
        return;
      }
      case Setting::Threshold: {
        // Not waited for (the module need not acknowledge it): whether it did is recorded.
        const int before = session_.UnawaitedAcknowledgements();
        SentOnce(ModelInfoOf(plan_.modelIndex).page == PageKind::Vnx660
                     ? pages.SetThresholdValue(s.value)
                     : pages.SetThreshold(whole));
        if (Ended()) return;
        const bool acknowledged = session_.UnawaitedAcknowledgements() > before;
        NotReadBack(step, name, "the module does not report it");
        step.Add({"acknowledged", acknowledged, {}, nullptr, TestOutcome::Pass});
        return;
      }
      case Setting::WorkMode: {
        SentOnce(pages.SetWorkMode(whole));
        if (!HasStatusByte(plan_.modelIndex))
          return NotReadBack(step, name, "the model's readings carry no status");
        // Read back from the status of the readings that follow.
        if (!ReadingsFlow(step)) return;
        const AttitudeStatus& status = session_.State().attitudeStatus;
        const int before = readings_;
        const bool seen = Await([&] { return readings_ > before && status.workMode == whole; },
                                Timeout());
        if (readings_ == before) {
          if (!Ended()) Failed(step, "no reading arrived", CommandResult::NoAnswer);
          return;
        }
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
      streamingChanged_ = true;
      if (!Acknowledged(session_.Settings().SetOutputFrequency(*s.frequency), step, "frequency")) return;
    } else if (!text && st.outputMode != OutputMode::Auto) {
      streamingChanged_ = true;
      if (!Acknowledged(session_.Settings().ChooseOutputMode(OutputMode::Auto), step, "auto output"))
        return;
    }
    // Counted from the first reading on: the module may take a moment to start streaming.
    const int first = readings_;
    if (!Await([&] { return readings_ > first; }, Timeout())) {
      if (!Ended()) Failed(step, "no output within the timeout", CommandResult::NoAnswer);
      return;
    }
    session_.DrainTraffic();
    const int readings = readings_, sentences = sentences_;
    const int misses = session_.Device().Receive().missCount;
    session_.RunFor(s.seconds);
    if (Ended()) return;
    session_.DrainTraffic();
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
    // From the moment the start is sent the module may be calibrating, acknowledged or not.
    calibrating_ = true;
    if (!Acknowledged(pages.StartCalibration(CalPosition::Horizontal), step, "calibration start"))
      return;
    const std::size_t n = s.positions.size();
    for (std::size_t i = 0; i < n; ++i) {
      const std::string where = s.positions[i] + " (" + std::to_string(i + 1) + " of " +
                                std::to_string(n) + ")";
      LogLine("position " + where);
      if (!AtPosition(where, s.waitSeconds)) return;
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
    calibrating_ = false;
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

  /// The compass swing: at each heading the operator (or a turntable, in the wait) turns the
  /// unit, `samples` readings are taken once they hold still, then the deviation is fitted.
  void RunHeadings(const HeadingsStep& s, StepResult& step) {
    if (!ReadingsFlow(step)) return;
    std::vector<swing::SwingReading> readings;
    nlohmann::ordered_json atHeadings = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < s.headings.size(); ++i) {
      const std::string heading = NumberWords(s.headings[i]) + "°";
      LogLine("heading " + heading + " (" + std::to_string(i + 1) + " of " + std::to_string(s.headings.size()) + ")");
      if (!AtPosition(heading, s.waitSeconds, "Turn the unit to " + heading + " and press Enter")) return;
      const auto steady = SteadyReadings(s.samples);
      if (!steady) {
        if (!Ended())
          Failed(step, collected_.empty() ? "no reading arrived at " + heading
                                          : "the unit did not hold still at " + heading,
                 CommandResult::NoAnswer);
        return;
      }
      readings.push_back({s.headings[i], steady->yaw.mean});
      atHeadings.push_back({{"reference", s.headings[i]},
                            {"yaw", Rounded(steady->yaw.mean)},
                            {"pitch", Rounded(steady->pitch.mean)},
                            {"roll", Rounded(steady->roll.mean)}});
    }
    const swing::SwingFit fit = swing::FitSwing(readings);
    for (std::size_t i = 0; i < fit.points.size(); ++i) {
      atHeadings[i]["deviation"] = Rounded(fit.points[i].deviation);
      atHeadings[i]["residual"] = Rounded(fit.points[i].residual);
    }
    step.headings = std::move(atHeadings);
    const auto spread = fit.deviation.value_or(swing::SwingSpread{});
    step.Add(Limited("max_deviation", Rounded(spread.maxAbs), "deg", s.maxDeviation));
    step.Add(Limited("rms", Rounded(spread.rms), "deg", s.rms));
    for (std::size_t c = 0; c < fit.coefficients.size(); ++c) {
      const std::string name(swing::kCoefficientNames[c]);
      const Limit limit = s.coefficients[c].value_or(Limit{});
      // Not determined by the headings swung: not measured, never 0.
      if (!fit.coefficients[c])
        step.Add({name, nullptr, "deg", LimitJson(limit), TestOutcome::NotMeasured});
      else
        step.Add(Limited(name, Rounded(*fit.coefficients[c]), "deg", limit));
    }
  }

  struct SteadyMeans {
    SeriesStatistics yaw, pitch, roll;
  };

  /// The last `samples` readings once their yaw spreads no more than kSteadySpread: the unit
  /// has stopped turning. Nothing when readings stop or the unit does not settle.
  std::optional<SteadyMeans> SteadyReadings(int samples) {
    const auto n = static_cast<std::size_t>(samples);
    collected_.clear();
    collecting_ = true;
    std::optional<SteadyMeans> steady;
    while (!steady && collected_.size() < n * kSteadyPatience) {
      const std::size_t before = collected_.size();
      if (!Await([&] { return collected_.size() > before; }, Timeout())) break;
      if (collected_.size() < n) continue;
      std::vector<double> yaw, pitch, roll;
      for (std::size_t k = collected_.size() - n; k < collected_.size(); ++k) {
        yaw.push_back(collected_[k].yaw);
        pitch.push_back(collected_[k].pitch);
        roll.push_back(collected_[k].roll);
      }
      const SeriesStatistics yawStats = CircularStatistics(yaw);
      if (yawStats.spread <= kSteadySpread) steady = SteadyMeans{yawStats, LinearStatistics(pitch), LinearStatistics(roll)};
    }
    collecting_ = false;
    return steady;
  }

  /// The operator turns the unit and presses Enter (asked with `prompt`, by default "Turn the
  /// unit to WHERE, then press Enter"); without one, a fixed wait. False when the run ends
  /// meanwhile: the port failed, a signal came, or the operator's input ended.
  bool AtPosition(const std::string& where, double waitSeconds, const std::string& prompt = {}) {
    if (!prompt_) {
      report_.Info("Position " + where + ": waiting " + NumberWords(waitSeconds) + " s");
      session_.RunFor(waitSeconds);
      return !Ended();
    }
    report_.Err() << (prompt.empty() ? "Turn the unit to " + where + ", then press Enter" : prompt) << std::endl;
    // The exchange goes on while the operator turns the unit.
    session_.Await(InputReady, 1e9);
    if (Ended()) return false;
    std::string line;
    if (!std::getline(std::cin, line)) {
      operatorGone_ = true;
      return false;
    }
    LogLine("operator: ready at " + where);
    return true;
  }

  static std::string NumberWords(double value) { return nlohmann::json(value).dump(); }

  // ---- the cleanup

  /// Leaves the unit as it was found, as far as the tool changed it: a calibration started and
  /// not ended is stopped without saving, answer output is put back after the plan made the
  /// module stream, and with "restore" the address and the baud rate are set back. Each
  /// action waits at most the timeout; a second signal ends the cleanup.
  void Cleanup(RunRecord& record) {
    if (session_.Interrupted()) session_.ContinueAfterSignal();  // the first one ended the steps
    const CliState& st = session_.State();
    const auto act = [&](const std::string& action, const std::function<Outcome()>& operation) {
      CleanupAction done{action, TestOutcome::Pass, {}};
      if (session_.Interrupted()) {
        done.outcome = TestOutcome::Skipped, done.message = "a second signal ended the cleanup";
      } else if (session_.PortFailed() || !st.portOpen) {
        done.outcome = TestOutcome::Error, done.message = "the port failed";
      } else {
        const CommandResult result = session_.AwaitAcknowledgement(operation());
        if (result == CommandResult::Interrupted)
          done.outcome = TestOutcome::Skipped, done.message = "a second signal ended the cleanup";
        else if (result != CommandResult::Done)
          done.outcome = TestOutcome::Error,
          done.message = result == CommandResult::PortFailed ? "the port failed" : "not acknowledged";
      }
      LogLine("cleanup " + action + ": " + std::string(OutcomeName(done.outcome)) +
              (done.message.empty() ? "" : "; " + done.message));
      record.cleanup.push_back(done);
    };
    if (calibrating_) act("calibration stopped, not saved", [&] { return session_.Pages().StopCalibration(); });
    if (streamingChanged_ && answeredFirst_ && st.protocolKind.load() == ProtocolKind::Frame68)
      act("answer output", [&] { return session_.Settings().StartPolling(); });
    if (!plan_.restore) return;
    if (st.deviceAddress.load() != firstAddress_)
      act("address " + std::to_string(firstAddress_),
          [&] { return session_.Settings().SetModuleAddress(firstAddress_); });
    if (st.lineSettings.baudRate != firstLine_.baudRate)
      act("baud " + std::to_string(firstLine_.baudRate), [&] {
        return session_.Settings().SetModuleBaud(BaudIndexOf(firstLine_.baudRate));
      });
  }

  // ---- what arrives

  void OnReading() {
    ++readings_;
    if (collecting_) collected_.push_back(session_.State().attitudeReading);
  }

  /// The exchange's traffic, handed over within the event that logged it: into the unit's
  /// log (each line with that time), to standard error with --traffic, and the "$"
  /// sentences that arrived complete counted.
  void OnTraffic(std::string& text) {
    if (traffic_) report_.Traffic(text);
    log_.Traffic(text);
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
  CUnitLog& log_;
  CommandResult errorResult_ = CommandResult::Done;
  int readings_ = 0;
  bool collecting_ = false;
  std::vector<AttitudeReading> collected_;
  int sentences_ = 0;
  std::string window_;
  bool inSentence_ = false;
  bool operatorGone_ = false;
  // What the run changed on the unit, for the cleanup.
  LineSettings firstLine_;
  std::uint8_t firstAddress_ = 0;
  bool answeredFirst_ = true;      // the probe found answer output
  bool streamingChanged_ = false;  // a step made the module stream
  bool calibrating_ = false;       // a calibration was started and not stopped
  CCliSession session_;  // last: its events reach the members above until it is gone
};

/// `value` in double quotes, with `"` and `\` escaped: a field of the one-line result that a
/// script can split on spaces whatever the unit id holds.
std::string Quoted(const std::string& value) {
  std::string out = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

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
  const auto recordsOption = CommandOption(o, "--records");
  if (CommandFlag(o, "--records") && (!recordsOption || recordsOption->empty()))
    return report.Fail(CommandResult::Usage, "--records needs a folder");
  std::error_code ec;
  const fs::path records = fs::absolute(recordsOption.value_or("."), ec);
  if (!fs::is_directory(records, ec))
    return report.Fail(CommandResult::Usage, "no such records folder: " + records.string());

  const std::string unit = unitId.value_or("");
  auto folder = CUnitFolder::Open(records, unit, error);
  if (!folder) return report.Fail(CommandResult::RecordFailed, error);
  const auto history = folder->History();
  if (plan->maxAttempts && static_cast<int>(history.size()) >= *plan->maxAttempts) {
    std::string past;
    for (const PastAttempt& a : history)
      past += "\n  attempt " + std::to_string(a.attempt) + ": " + a.outcome + " " + a.start;
    return report.Fail(CommandResult::Refused,
                       "unit " + (unit.empty() ? std::string("without an id") : unit) + " has had " +
                           std::to_string(history.size()) + " attempts, as many as the plan allows (" +
                           std::to_string(*plan->maxAttempts) + "):" + past);
  }
  CUnitLog log(folder->LogPath().string());
  if (!log.IsOpen())
    return report.Fail(CommandResult::RecordFailed, "cannot write the unit's log " + folder->LogPath().string());

  // The plan names the product; the command line the station's port.
  CliOptions sessionOptions = o;
  sessionOptions.model = plan->model;
  if (plan->textProtocol) sessionOptions.textProtocol = *plan->textProtocol;
  if (plan->baud) sessionOptions.baud = *plan->baud;
  if (plan->address) sessionOptions.address = *plan->address;
  sessionOptions.traffic = false;  // the runner passes the traffic on itself

  RunRecord record;
  record.runId = NewRunId();
  record.attempt = history.empty() ? 1 : history.back().attempt + 1;
  record.unitId = unit;
  record.planName = plan->name;
  record.planFile = fs::absolute(planPath, ec).string();
  record.planSha256 = Sha256Hex(planFile.bytes);
  record.toolVersion = ORVANE_VERSION;
  record.model = plan->model;
  record.protocol = sessionOptions.textProtocol ? "nmea" : "68";
  record.start = Now();
  IdentifyPort(o, record);
  record.station = StationName(record.portDevice, record.portById);

  CommandResult errorResult = CommandResult::Done;
  {
    CTestRunner runner(sessionOptions, *plan, !CommandFlag(o, "--no-prompt"), o.traffic, report, log);
    if (const CommandResult configured = runner.Configure(); configured != CommandResult::Done)
      return configured;
    log.Line("run begins: unit " + record.unitId + ", attempt " + std::to_string(record.attempt) +
             ", run " + record.runId + ", plan " + plan->name + " (" + record.planSha256 + "), port " +
             record.portName + " " + record.portDevice);
    runner.Run(record);
    errorResult = runner.ErrorResult();
  }
  record.end = Now();
  const TestOutcome outcome = record.Outcome();
  const auto failures = record.Failures();
  std::string failed;
  for (const auto& f : failures) failed += (failed.empty() ? "" : ",") + f;
  log.Line("run ends: " + std::string(OutcomeName(outcome)) + (failed.empty() ? "" : " " + failed));

  const std::string recordFile = folder->RecordPath(record.attempt).string();
  if (!WriteRecord(recordFile, record))
    return report.Fail(CommandResult::RecordFailed, "cannot write the record " + recordFile);
  StoreRunOrSpool(o, report, records, recordFile);
  nlohmann::json result = {{"unit", record.unitId.empty() ? nlohmann::json(nullptr) : nlohmann::json(record.unitId)},
                           {"outcome", OutcomeName(outcome)},
                           {"attempt", record.attempt},
                           {"runId", record.runId},
                           {"failed", failures},
                           {"record", recordFile}};
  std::string text = std::string(OutcomeName(outcome)) + " unit=" + Quoted(record.unitId) +
                     " attempt=" + std::to_string(record.attempt);
  if (!failed.empty()) text += " failed=" + Quoted(failed);
  text += " record=" + Quoted(recordFile);
  report.Result(result, text);
  switch (outcome) {
    case TestOutcome::Pass:
    case TestOutcome::NotMeasured:
    case TestOutcome::Skipped: return CommandResult::Done;
    case TestOutcome::Fail: return report.Fail(CommandResult::TestFailed, "the unit failed: " + failed);
    case TestOutcome::Aborted:
      return report.Fail(CommandResult::Interrupted, "the test was aborted: " + failed);
    case TestOutcome::Error: break;
  }
  return report.Fail(errorResult == CommandResult::Done ? CommandResult::NoAnswer : errorResult,
                     "the test ended in error: " + failed);
}

}  // namespace orvane::cli
