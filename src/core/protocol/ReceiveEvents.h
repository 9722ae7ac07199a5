#pragma once
// What the receive paths change outside the protocol: a label of the main window, two
// controls of the sampling calibration page and the recorder. The window and the recorder
// fill these in; the defaults do nothing (tests, fuzzers, the command-line tool).

#include <string>

namespace orvane {

class CReceiveEvents {
 public:
  static constexpr int kDeclinationLabel = 1039;     // main window
  static constexpr int kInstallReadbackList = 1051;  // sampling calibration page

  virtual ~CReceiveEvents() = default;

  /// A declination reply arrived: `text` ("-5.70°", UTF-8) goes to kDeclinationLabel.
  virtual void SetDeclinationLabel(const std::string& text) { (void)text; }
  /// A sample-count reply arrived: the sampling page's sample text becomes `text` ("%d").
  virtual void SetSampleText(const std::string& text) { (void)text; }
  /// The installation-mode query was answered with a non-zero mode: select `entry` of
  /// kInstallReadbackList on the sampling page.
  virtual void SelectInstallReadback(int entry) { (void)entry; }
  /// A reading was accepted; AppState holds it and its display texts.
  virtual void ReadingAccepted() {}
  /// An accepted reading while recording (recordState 1 or 2): append one row from the
  /// display texts, which already hold the reading.
  virtual void AppendRecordRow() {}
};

}  // namespace orvane
