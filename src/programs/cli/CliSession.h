#pragma once
// One run of orvane-cli: the main window's logic on the core event loop, a headless control
// host and the real serial engine — the same send path, polling and acknowledgement logic
// as the window, without a window and without the settings file.

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "CliOptions.h"
#include "core/window/AppState.h"
#include "core/runtime/Clock.h"
#include "core/runtime/EventLoop.h"
#include "core/runtime/HeadlessControlHost.h"
#include "core/window/MainWindowCore.h"
#include "core/serial/SerialPort.h"
#include "core/serial/SerialPortLink.h"

namespace orvane::cli {

class CCliSession final : private CMainWindowView {
 public:
  CCliSession(const CliOptions& options, std::ostream& out, std::ostream& err);
  ~CCliSession() override;

  /// Chooses the model, protocol and line settings of the options. False (with a message)
  /// when the options name something this tool cannot take.
  bool Configure();
  /// Opens the port as the Open button does (which starts the probe). False when it failed.
  bool Open();
  /// Runs until the probe has decided (half a second after opening).
  void WaitForProbe();
  /// Runs until the send path would let a message through (no reply awaited while polling),
  /// so what is clicked next leaves at once; false when it stayed busy for the timeout.
  bool WaitForSendPath();
  /// Runs the loop until `done()` or `seconds` have passed; true when done.
  bool RunUntil(const std::function<bool()>& done, double seconds);
  /// Runs for `seconds`.
  void RunFor(double seconds);

  CMainWindowCore& Core() { return *core_; }
  CHeadlessControlHost& Host() { return host_; }
  AppState& State() { return state_; }
  const CliOptions& Options() const { return options_; }
  int Acknowledgements() const { return acks_; }
  /// Prints each accepted reading as roll,pitch,yaw while set.
  void PrintReadings(bool on) { printReadings_ = on; }
  int ReadingsPrinted() const { return readingsPrinted_; }
  /// Readings accepted since the session began, printed or not.
  int ReadingsSeen() const { return readingsSeen_; }
  /// Prints the traffic collected so far (with --traffic).
  void PrintTraffic();
  std::ostream& Out() { return out_; }
  std::ostream& Err() { return err_; }
  /// The model's page, which gets what the main window's logic writes into the pages
  /// (countdown start, results, read-back, sample count); null: nothing gets them.
  void SetPageView(CMainWindowView* page) { pageView_ = page; }

 private:
  void ReadingAccepted() override;
  void StartCalCountdown(bool vnx660) override;
  void SetCalibrationResults(int x, int y, int z) override;
  void SelectInstallReadback(int entry) override;
  void SetSampleText(const std::string& text) override;
  void OnPrompt(const CHeadlessControlHost::PromptRecord& prompt);

  CliOptions options_;
  std::ostream& out_;
  std::ostream& err_;
  AppState state_;
  CRealClock clock_;
  CCoreEventLoop loop_{clock_};
  CUiThread ui_{loop_};
  CHeadlessControlHost host_{loop_};
  CStringTable strings_{Language::English};
  CSerialPort port_{state_, ui_};
  CSerialPortLink link_{port_};
  std::unique_ptr<CMainWindowCore> core_;
  int acks_ = 0;
  bool printReadings_ = false;
  int readingsPrinted_ = 0;
  int readingsSeen_ = 0;
  CMainWindowView* pageView_ = nullptr;
};

/// The runtime root: --root, or the folder above the executable's folder.
std::string RuntimeRoot(const CliOptions& options);

}  // namespace orvane::cli
