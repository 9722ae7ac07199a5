#include "CliPageCommands.h"

#include <ostream>

#include "CliPage.h"
#include "core/pages/PageIds.h"
#include "core/protocol/ReceivePaths.h"
#include "core/protocol/UserInput.h"

namespace orvane::cli {

namespace {

constexpr int kNoControl = -1;

int Refuse(std::ostream& err, const std::string& why) {
  err << why << '\n';
  return kExitBadRequest;
}

/// The command's words when there are exactly `count` of them.
std::optional<std::vector<std::string>> Words(const CliOptions& o, std::size_t count,
                                              std::ostream& err) {
  auto words = CommandWords(o);
  if (words.size() == count) return words;
  err << o.command << (count == 0 ? " takes no value\n" : " takes one value\n");
  return std::nullopt;
}

/// One page command: the session with the model's page, from the refusals to the end.
class CPageRun {
 public:
  CPageRun(const CliOptions& o, std::ostream& out, std::ostream& err) : session_(o, out, err) {}

  /// Chooses model, protocol and line and builds the model's page. False: refused (printed).
  bool Prepare() {
    if (!session_.Configure()) return false;
    page_ = std::make_unique<CCliPage>(session_);
    return true;
  }
  PageKind Kind() const { return page_->Kind(); }

  /// Refuses a control the model's page lacks or hides, and one the page sends nothing for
  /// in the text protocol; the message names `what`. Nullopt when the page offers it.
  std::optional<int> Check(int control, const std::string& what, bool sendsInText) {
    const CliOptions& o = session_.Options();
    if (!page_->Offers(control))
      return Refuse(session_.Err(), o.model + " has no " + what + " (see " + page_->Name() + ")");
    if (!sendsInText && o.textProtocol)
      return Refuse(session_.Err(), "the text protocol has no " + what);
    return std::nullopt;
  }

  /// Opens the port, waits for the probe and then for the send path to take a message, so
  /// that what the page sends next leaves at once. Nullopt, or the exit status of a failure.
  std::optional<int> Open() {
    if (!session_.Open()) return kExitPortFailed;
    session_.WaitForProbe();
    const AppState& s = session_.State();
    const bool free = session_.WaitForSendPath();
    if (!s.portOpen) return kExitPortFailed;
    if (!free) {
      session_.Err() << "the port stayed busy\n";
      return kExitNoAnswer;
    }
    return std::nullopt;
  }

  /// Clicks `control` and waits for the module's acknowledgement.
  int ClickAndWait(int control) {
    const int before = session_.Acknowledgements();
    page_->Click(control);
    const bool acknowledged = session_.RunUntil(
        [&] { return session_.Acknowledgements() > before; }, session_.Options().timeoutSeconds);
    if (!acknowledged) {
      session_.Err() << "no acknowledgement within the timeout\n";
      return kExitNoAnswer;
    }
    return kExitDone;
  }

  /// Clicks a `control` whose command is not awaited and runs until the command has left:
  /// until its reply or the reply timeout, so closing the port cannot cut the write short.
  int SendOnce(int control) {
    page_->Click(control);
    const AppState& s = session_.State();
    session_.RunUntil([&] { return s.rxState != kRxAwaitingReply; }, Timeout());
    return kExitDone;
  }

  bool RunUntil(const std::function<bool()>& done, double seconds) {
    return session_.RunUntil(done, seconds);
  }
  double Timeout() const { return session_.Options().timeoutSeconds; }
  CCliPage& Page() { return *page_; }
  CHeadlessControlHost& Host() { return page_->Host(); }

 private:
  CCliSession session_;
  std::unique_ptr<CCliPage> page_;
};

struct CalAction {
  const char* word;
  const char* what;
  int standard, sampling, vnx660;  // the button on each page
  bool standardSendsText, samplingSendsText;
};

constexpr CalAction kCalActions[] = {
    {"start", "calibration start", showdata::kCal, caldlg::kStart, vnx660::kStart, true, true},
    {"save", "calibration save", showdata::kSave, caldlg::kSave, vnx660::kSave, true, false},
    {"stop", "calibration stop", kNoControl, caldlg::kStop, kNoControl, false, false},
    {"clear", "calibration clear", showdata::kClear, kNoControl, kNoControl, false, false},
    {"default", "factory settings restore", showdata::kDefault, kNoControl, kNoControl, false, false},
};

struct CalModeRadio {
  const char* word;
  int standard, vnx660;
};

constexpr CalModeRadio kCalModeRadios[] = {
    {"horizontal", showdata::kRadioHorizontal, vnx660::kRadioHorizontal},
    {"up", showdata::kRadioUpward, kNoControl},
    {"down", showdata::kRadioDownward, kNoControl},
};

}  // namespace

int SetInstallMode(const CliOptions& o, std::ostream& out, std::ostream& err) {
  const auto words = Words(o, 1, err);
  if (!words) return kExitBadRequest;
  const auto mode = ParseWholeNumber((*words)[0], 0, 1);
  if (!mode) return Refuse(err, "the installation mode is 0 (horizontal) or 1 (vertical)");
  CPageRun run(o, out, err);
  if (!run.Prepare()) return kExitBadRequest;
  const int control = run.Kind() == PageKind::Standard   ? showdata::kInstallSet
                      : run.Kind() == PageKind::Sampling ? caldlg::kInstallSet
                                                         : kNoControl;
  if (auto refused = run.Check(control, "installation mode setting", run.Kind() == PageKind::Standard))
    return *refused;
  if (auto status = run.Open()) return *status;
  run.Host().Select(showdata::kInstallList, *mode);  // the same list id on both pages
  const int status = run.ClickAndWait(control);
  // In the text protocol "#F33.6=1" follows half a second later: let it leave first.
  run.RunUntil([&] { return !run.Host().IsTimerRunning(pageids::TIMER_TEXT_FOLLOW_UP); }, 5);
  return status;
}

int GetInstallMode(const CliOptions& o, std::ostream& out, std::ostream& err) {
  if (!Words(o, 0, err)) return kExitBadRequest;
  CPageRun run(o, out, err);
  if (!run.Prepare()) return kExitBadRequest;
  const int control = run.Kind() == PageKind::Sampling ? caldlg::kInstallGet : kNoControl;
  if (auto refused = run.Check(control, "installation mode query", true)) return *refused;
  if (auto status = run.Open()) return *status;
  run.Page().Click(control);
  // Horizontal is acknowledged, vertical answered with a value: either selects the read-back.
  if (!run.RunUntil([&] { return run.Host().Selected(caldlg::kInstallReadback) >= 0; },
                    run.Timeout())) {
    err << "no answer within the timeout\n";
    return kExitNoAnswer;
  }
  out << "install-mode=" << run.Host().Selected(caldlg::kInstallReadback) << '\n';
  return kExitDone;
}

int SetThreshold(const CliOptions& o, std::ostream& out, std::ostream& err) {
  const auto words = Words(o, 1, err);
  if (!words) return kExitBadRequest;
  const std::string& value = (*words)[0];
  CPageRun run(o, out, err);
  if (!run.Prepare()) return kExitBadRequest;
  const bool vnx = run.Kind() == PageKind::Vnx660;
  const int control = vnx                                    ? vnx660::kThresholdSet
                      : run.Kind() == PageKind::Standard     ? showdata::kThresholdSet
                                                             : kNoControl;
  if (auto refused = run.Check(control, "threshold setting", false)) return *refused;
  if (vnx) {
    // The page's own check, made before anything is sent.
    if (!CVNX660Logic::ParseThreshold(value))
      return Refuse(err, "The threshold must be a number from 0 to 255.");
    run.Host().SetText(vnx660::kThresholdBox, value);
  } else {
    const auto index = ParseWholeNumber(value, 0, 9);
    if (!index) return Refuse(err, "the threshold is an entry of the threshold list, 0 to 9");
    run.Host().Select(showdata::kThresholdList, *index);
  }
  if (auto status = run.Open()) return *status;
  return run.SendOnce(control);
}

int SetWorkMode(const CliOptions& o, std::ostream& out, std::ostream& err) {
  const auto words = Words(o, 1, err);
  if (!words) return kExitBadRequest;
  const auto mode = ParseWholeNumber((*words)[0], 0, 2);
  if (!mode) return Refuse(err, "the work mode is 0, 1 or 2");
  CPageRun run(o, out, err);
  if (!run.Prepare()) return kExitBadRequest;
  const int control = run.Kind() == PageKind::Vnx660 ? vnx660::kWorkModeSet : kNoControl;
  if (auto refused = run.Check(control, "work mode setting", false)) return *refused;
  if (auto status = run.Open()) return *status;
  run.Host().Select(vnx660::kWorkModeList, *mode);
  return run.SendOnce(control);
}

int Calibrate(const CliOptions& o, std::ostream& out, std::ostream& err) {
  const auto words = Words(o, 1, err);
  if (!words) return kExitBadRequest;
  const CalAction* action = nullptr;
  for (const CalAction& a : kCalActions)
    if ((*words)[0] == a.word) action = &a;
  if (!action) return Refuse(err, "calibrate takes start, save, stop, clear or default");
  const auto modeWord = CommandOption(o, "--mode");
  const CalModeRadio* mode = nullptr;
  if (CommandFlag(o, "--mode")) {
    for (const CalModeRadio& m : kCalModeRadios)
      if (modeWord && *modeWord == m.word) mode = &m;
    if (!mode) return Refuse(err, "--mode takes horizontal, up or down");
    if (action->standard != showdata::kCal && action->standard != showdata::kSave)
      return Refuse(err, "--mode goes with calibrate start or save");
  }

  CPageRun run(o, out, err);
  if (!run.Prepare()) return kExitBadRequest;
  int control = kNoControl, radio = kNoControl;
  bool sendsInText = true;
  switch (run.Kind()) {
    case PageKind::Standard:
      control = action->standard;
      sendsInText = action->standardSendsText;
      if (mode) radio = mode->standard;
      break;
    case PageKind::Sampling:
      control = action->sampling;
      sendsInText = action->samplingSendsText;
      break;
    case PageKind::Vnx660:
      control = action->vnx660;
      if (mode) radio = mode->vnx660;
      break;
  }
  if (auto refused = run.Check(control, action->what, sendsInText)) return *refused;
  if (mode) {
    if (auto refused = run.Check(radio, std::string(mode->word) + " calibration mode", true))
      return *refused;
  }
  if (auto status = run.Open()) return *status;
  if (mode && run.Kind() == PageKind::Standard) run.Page().Click(radio);
  const int status = run.ClickAndWait(control);
  if (status == kExitDone && control == caldlg::kStop && run.Page().Results()) {
    const CalibrationResults& r = *run.Page().Results();
    out << "x=" << r.x << " y=" << r.y << " z=" << r.z << '\n';
  }
  return status;
}

int CalibrationMode(const CliOptions& o, std::ostream& out, std::ostream& err) {
  const auto words = Words(o, 1, err);
  if (!words) return kExitBadRequest;
  const std::string& word = (*words)[0];
  if (word != "manual" && word != "auto") return Refuse(err, "calibration-mode takes manual or auto");
  CPageRun run(o, out, err);
  if (!run.Prepare()) return kExitBadRequest;
  const int control = run.Kind() == PageKind::Sampling ? caldlg::kCalModeSet : kNoControl;
  // Sent as a 68 frame whatever the protocol.
  if (auto refused = run.Check(control, "calibration mode setting", true)) return *refused;
  if (auto status = run.Open()) return *status;
  run.Host().Select(caldlg::kCalModeList, word == "manual" ? 0 : 1);
  return run.SendOnce(control);
}

int Sample(const CliOptions& o, std::ostream& out, std::ostream& err) {
  if (!Words(o, 0, err)) return kExitBadRequest;
  CPageRun run(o, out, err);
  if (!run.Prepare()) return kExitBadRequest;
  const int control = run.Kind() == PageKind::Sampling ? caldlg::kSample : kNoControl;
  if (auto refused = run.Check(control, "sample command", true)) return *refused;
  if (auto status = run.Open()) return *status;
  const int before = run.Page().SampleReports();
  run.SendOnce(control);  // the count may follow
  if (run.RunUntil([&] { return run.Page().SampleReports() > before; }, run.Timeout()))
    out << "samples=" << run.Page().SampleCount() << '\n';
  return kExitDone;
}

}  // namespace orvane::cli
