/*
 * Drives the toolkit-free main window. The constructor builds the device stack, on the injected
 * link or the stack's own, and then the settings, model, connection and recording parts around one
 * shared context, and routes the host's timers here. Initialise fills the lists, starts polling
 * and applies the stored settings in a fixed order. Clicks and list changes are dispatched by
 * control id. The device stack reports back through the CDeviceEvents overrides, and message boxes
 * are posted to the event loop through the notice gate.
 */
#include "core/window/MainWindowCore.h"

#include <cmath>

#include "core/device/RefusalMessage.h"
#include "core/runtime/UiThreadCheck.h"
#include "core/settings/IniFile.h"
#include "core/window/LoadSettings.h"
#include "core/window/MainWindowIds.h"
#include "core/window/PortListControls.h"

namespace orvane {

using namespace mainwnd;

// Members are built in declaration order, so ctx_ is set before stack_ reads ctx_.link, and stack_
// exists before the parts that take its control and settings operations.
CMainWindowCore::CMainWindowCore(MainWindowContext ctx, CClock& clock)
    : ctx_(ctx),
      stack_(ctx_.link ? CDeviceStack(ctx_.state, ctx_.state, ctx_.loop, *this, *ctx_.link)
                       : CDeviceStack(ctx_.state, ctx_.state, ctx_.loop, *this)),
      settings_(ctx_, stack_.Control(), stack_.Settings()),
      models_(ctx_, settings_),
      connection_(ctx_, stack_.Control(), settings_),
      recorder_(ctx_.state.displayTexts, ctx_.state, clock, ctx_.loop),
      recordControls_(recorder_, ctx_.host, ctx_.state, ctx_.strings,
                      [this](const std::string& folder) {
                        // The chosen recording folder is stored as PATH only when a settings file
                        // is in use.
                        if (ctx_.settings) ctx_.settings->WriteString(settings::kPath.name, folder);
                      }),
      clock_(clock) {
  ctx_.host.SetTimerHandler([this](int id) { OnTimer(id); });
}

CMainWindowCore::~CMainWindowCore() {
  Shutdown();
  // The handler lambda captures this, so it is cleared once Shutdown has run.
  ctx_.host.SetTimerHandler(nullptr);
}

int CMainWindowCore::Initialise(const CPortList& ports, bool startPollingThread) {
  ExpectUiThread(ctx_.loop);
  CControlHost& host = ctx_.host;
  for (int rate : kBaudTable) host.AddItem(kModuleBaudList, std::to_string(rate));
  host.Select(kModuleBaudList, 0);
  host.SetText(kNewAddressBox, "0");
  ports_ = &ports;
  // The port lists are filled before LoadSettings, which needs portCount to match the stored COM
  // number against their entries.
  const int portCount = FillPortLists(host, ports);
  models_.FillLists();
  if (startPollingThread) stack_.Start();
  LoadSettings(ctx_, models_, settings_, portCount);
  models_.BuildFrequencyList();
  recordControls_.ShowNewFileName();
  return portCount;
}

void CMainWindowCore::Shutdown() {
  ExpectUiThread(ctx_.loop);
  // A second call, such as the destructor's after an explicit Shutdown, returns here.
  if (shutDown_) return;
  shutDown_ = true;
  stack_.StopPollingThread();
  recordControls_.OnClose();
  stack_.Shutdown();
}

void CMainWindowCore::OnClick(int controlId) {
  ExpectUiThread(ctx_.loop);
  switch (controlId) {
    case kOpenClose: connection_.OnOpenClose(); break;
    case kStartStop: settings_.OnStartStop(); break;
    case kAddressSet: settings_.OnAddressSet(); break;
    case kBaudSet: settings_.OnBaudSet(); break;
    case kFrequencySet: settings_.OnFrequencySet(); break;
    case kDeclinationSet: settings_.OnDeclinationSet(); break;
    case kBrowse: recordControls_.OnBrowse(); break;
    case kRecordStartStop: recordControls_.OnStartStop(); break;
    default: break;
  }
}

void CMainWindowCore::OnSelectionChange(int controlId) {
  ExpectUiThread(ctx_.loop);
  switch (controlId) {
    case kComList: connection_.OnComChange(); break;
    case kBaudList: connection_.OnBaudChange(); break;
    case kParityList: connection_.OnParityChange(); break;
    case kModelList:
      // A model change also affects the recording file name, so the record controls are told after
      // the model part has updated.
      models_.OnModelChange();
      recordControls_.NamingChanged();
      break;
    case kProtocolList: models_.OnProtocolChange(); break;
    case kOutputModeList: settings_.OnOutputModeChange(); break;
    default: break;
  }
}

void CMainWindowCore::OnDropDown(int controlId) {
  ExpectUiThread(ctx_.loop);
  // An adapter plugged in since start appears; an open port's list stays as it is.
  if (controlId == kComList && ports_ && !ctx_.state.portOpen) RefreshComList(ctx_.host, *ports_);
}

void CMainWindowCore::OnTimer(int timerId) {
  ExpectUiThread(ctx_.loop);
  switch (timerId) {
    case TIMER_DIAL:
      ctx_.view.SetDialHeading(ctx_.state.attitudeReading.yaw);
      ShowLiveSigns();
      break;
    case TIMER_RATE: OnRateTimer(); break;
    case TIMER_LOG_FLUSH: FlushTrafficLog(); break;
    default: break;
  }
}

void CMainWindowCore::OnRateTimer() {
  ctx_.view.SetAlarmLamp(ctx_.state.attitudeStatus.alarm);
  // The tick is paced on whole seconds, so the first after Open may come at once: frames are
  // counted on until half a second has passed, and the rate is worked out over the time
  // they were counted in (a whole second at every later tick).
  const Ms now = clock_.Now();
  const Ms counted = now - rateSince_;
  // Less than 500 ms (half of kRatePeriodMs) since counting began: frames keep accumulating and
  // the label keeps its old value. Past this check, counted is never zero.
  if (counted < Ms(kRatePeriodMs / 2)) return;
  rateSince_ = now;
  const int frames = stack_.Receive().TakeGoodFrameCount();
  // Example: a tick at 300 ms after Open returns early; the next, at 1200 ms, counts over 1200 ms,
  // and 30 frames give llround(30·1000/1200) = 25 HZ.
  const long long perSecond = std::llround(frames * 1000.0 / static_cast<double>(counted.count()));
  ctx_.host.SetText(kRateLabel, std::to_string(perSecond) + "HZ");
}

void CMainWindowCore::FlushTrafficLog() {
  std::string& log = ctx_.state.trafficLog;
  if (log.empty()) return;
  // At kTrafficBoxLimit (65535) characters or more, the box's text is replaced by the pending log
  // instead of appended, so it restarts with only the new traffic.
  if (ctx_.host.TextLength(kTrafficBox) >= static_cast<std::size_t>(kTrafficBoxLimit))
    ctx_.host.SetText(kTrafficBox, log);
  else
    ctx_.host.AppendText(kTrafficBox, log);
  log.clear();
}

void CMainWindowCore::ShowLiveSigns() {
  const AppState& s = ctx_.state;
  const Ms now = clock_.Now();
  const Ms poll{s.pollPeriodMs.load()};
  // shownLive_ records what is displayed, so ReadingAccepted can undim at once after a silent
  // spell.
  shownLive_ = live_.IsLive(now, s.outputMode, poll);
  ctx_.view.SetLive(shownLive_);
  const std::optional<Ms> silence = live_.Silence(now);
  // Quiet needs an open port and a silence past the same threshold IsLive uses. For example, in
  // answer mode with a 200 ms poll and no gaps, the threshold is max(1000, 3·200) = 1000 ms, so
  // 1.2 s of silence shows the no-data text.
  const bool quiet = silence && *silence > live_.Threshold(s.outputMode, poll);
  const CReceiveDispatcher& rx = stack_.Receive();
  modelHint_.Update(rx.otherModelFrameCount, rx.otherModelLength, rx.readingCount);
  const std::pair<int, std::string> texts[] = {
      {kNoDataLabel, quiet ? NoDataText(*silence, s.languageIndex) : std::string()},
      {kModelHintLabel, modelHint_.Text(s.languageIndex).value_or(std::string())},
  };
  // A label is rewritten only when its text differs, so the 250 ms dial tick does not keep
  // resetting unchanged labels.
  for (const auto& [id, text] : texts)
    if (ctx_.host.Text(id) != text) ctx_.host.SetText(id, text);
}

void CMainWindowCore::DeclinationReceived(const std::string& text) {
  ctx_.host.SetText(kDeclinationValue, text);
}

void CMainWindowCore::SampleCountReceived(const std::string& text) {
  ctx_.view.SetSampleText(text);
}

void CMainWindowCore::InstallModeReported(int entry) { ctx_.view.SelectInstallReadback(entry); }

void CMainWindowCore::ReadingAccepted() {
  const AttitudeReading& r = ctx_.state.attitudeReading;
  const Ms now = clock_.Now();
  // The liveness clock learns of the arrival first, so the ShowLiveSigns call below already sees
  // it.
  live_.ReadingAt(now);
  ctx_.state.chartHistory.PushSample(r.roll, r.pitch, r.yaw,
                                     std::chrono::duration<double>(now).count());
  recorder_.AppendRecordRow();
  ctx_.view.ReadingAccepted();
  if (!shownLive_) ShowLiveSigns();  // the next reading undims at once
}

void CMainWindowCore::PollingChanged(bool running) {
  ctx_.host.SetText(kStartStop, ctx_.strings.Load(running ? IDS_STOP : IDS_START));
}

void CMainWindowCore::PortOpened() {
  rateSince_ = clock_.Now();
  live_.Opened(rateSince_);
  modelHint_.Reset();
  connection_.ShowOpened();
  ShowLiveSigns();
}

void CMainWindowCore::PortClosed() {
  connection_.ShowClosed();
  // The dial's timer stops here while the pages may still be refreshing: each shows the
  // last reading once more, so they agree, and all of it is dimmed at once.
  live_.Stopped();
  ctx_.view.SetDialHeading(ctx_.state.attitudeReading.yaw);
  ctx_.view.ShowLastReading();
  ShowLiveSigns();
}

void CMainWindowCore::LinkLost() {
  live_.Stopped();
  ShowLiveSigns();
  // No more readings will come: the recording ends with every row it collected.
  recordControls_.StopRecording();
}

void CMainWindowCore::ReopenFailed(const std::string& reason) {
  connection_.ShowOpenFailure(reason);
}

void CMainWindowCore::ProbeDone(const ProbeResult& result) {
  const AppState& s = ctx_.state;
  // An auto-output finding selects auto mode and shows the address the probe found. An answered
  // finding only shows answer mode, and any other finding changes neither.
  if (result.finding == ProbeResult::Finding::AutoOutput) {
    settings_.SelectOutputMode(OutputMode::Auto);
    ctx_.host.SetText(kAddrBox, std::to_string(result.address));
  } else if (result.finding == ProbeResult::Finding::Answered) {
    settings_.ShowOutputMode(OutputMode::Answer);
  }
  // After a probe the line in use is saved: COM as the port number, BAUD and PARITY as list
  // indexes, the form LoadSettings selects them by.
  if (ctx_.settings) {
    ctx_.settings->WriteInt(settings::kCom.name, s.lineSettings.portNumber);
    ctx_.settings->WriteInt(settings::kBaud.name, ctx_.host.Selected(kBaudList));
    ctx_.settings->WriteInt(settings::kParity.name, ctx_.host.Selected(kParityList));
  }
}

void CMainWindowCore::Miscount(int count) {
  ctx_.host.SetText(kMiscountValue, std::to_string(count));
}

void CMainWindowCore::CalibrationStarted(bool vnx660) { ctx_.view.StartCalCountdown(vnx660); }

void CMainWindowCore::CalibrationResults(int x, int y, int z) {
  ctx_.view.SetCalibrationResults(x, y, z);
}

void CMainWindowCore::BaudRateChanged(int baudRate) {
  ctx_.host.Select(kBaudList, BaudIndexOf(baudRate));
}

void CMainWindowCore::CommandFinished(const CommandDone& done) {
  const CommandKind kind = done.kind;
  // No answer: the notice is built now, in the current language, and shown later from the event
  // loop.
  if (done.completion == Completion::NoAnswer) {
    const RefusalMessage box = NoAnswerMessageOf(kind, ctx_.state.languageIndex);
    ctx_.loop.Post([this, kind, box] { ShowNoAnswer(kind, box); });
    return;
  }
  if (done.completion != Completion::Acknowledged) return;
  settings_.OnCompleted(done);
  const std::string text = ctx_.strings.Load(IDS_SUCCESS);
  // The acknowledgement may arrive inside the reader's hand-over of a chunk: the modal box
  // waits until that hand-over is done, so the reader is never held by an open box.
  const bool saved = kind == CommandKind::SaveHorizontalCal || kind == CommandKind::SaveUpwardCal ||
                     kind == CommandKind::SaveDownwardCal;
  ctx_.loop.Post([this, kind, text, saved] {
    // A late success does not open over the box that says the same command got no answer.
    if (notices_.Success(kind) == CNoticeGate::Action::Drop) return;
    // Prompt waits for the user, so the gate is told a success box is open for the whole time it
    // stays up.
    notices_.SuccessOpened();
    ctx_.host.Prompt(text, kMessageCaption, PromptIcon::None);
    notices_.SuccessClosed();
    if (saved) ctx_.view.CalibrationSaved();
  });
}

void CMainWindowCore::ShowNoAnswer(CommandKind kind, const RefusalMessage& box) {
  // Drop means a box with the same text is already open. Replace means a different notice is open,
  // so it is closed by its text before this one opens.
  switch (notices_.NoAnswer(box.text)) {
    case CNoticeGate::Action::Drop: return;
    case CNoticeGate::Action::Replace: ctx_.view.CloseNotice(notices_.OpenText()); break;
    case CNoticeGate::Action::Show: break;
  }
  // The box waits for the user (a loop of its own): notices due meanwhile meet the gate.
  const int ticket = notices_.Opened(kind, box.text);
  ctx_.host.Prompt(box.text, box.caption, box.icon);
  notices_.Closed(ticket);
}

}  // namespace orvane
