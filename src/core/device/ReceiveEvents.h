#pragma once
// What the receive dispatcher reports beyond the exchange state: replies that carry a value
// and each accepted reading. The device events pass them on to the window or the
// command-line tool; the defaults do nothing.

#include <string>

namespace orvane {

class CReceiveEvents {
 public:
  virtual ~CReceiveEvents() = default;

  /// A declination reply arrived: `text` is the value with its degree sign ("-5.70°", UTF-8).
  virtual void DeclinationReceived(const std::string& text) { (void)text; }
  /// A sample-count reply arrived: the count in decimal.
  virtual void SampleCountReceived(const std::string& text) { (void)text; }
  /// The installation-mode query was answered with a non-zero mode: `entry` 1 (vertical).
  virtual void InstallModeReported(int entry) { (void)entry; }
  /// A reading was accepted; the exchange state holds it and its display texts.
  virtual void ReadingAccepted() {}
};

}  // namespace orvane
