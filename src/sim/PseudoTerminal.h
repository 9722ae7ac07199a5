#pragma once
// A pseudo-terminal in raw mode: the simulated module writes and reads its master side;
// the tool opens the slave device (/dev/pts/N) as its serial port.

#include <memory>
#include <string>

namespace orvane::sim {

class CPseudoTerminal {
 public:
  /// Null on failure, with the reason in `error`.
  static std::unique_ptr<CPseudoTerminal> Open(std::string* error);
  ~CPseudoTerminal();
  CPseudoTerminal(const CPseudoTerminal&) = delete;
  CPseudoTerminal& operator=(const CPseudoTerminal&) = delete;

  /// The module's side, non-blocking; -1 after HangUp.
  int Master() const { return master_; }
  /// The device the tool opens.
  const std::string& SlavePath() const { return slavePath_; }
  /// The terminal's own hold on the device (tests read the line settings through it).
  int Slave() const { return slave_; }
  /// The line speed the tool's side set (bit/s); 0 when unknown. Parity does not show.
  int LineBaud() const;

  /// Closes the module's side: every opener of the device sees a hang-up and the device
  /// node disappears, as when a USB adapter is pulled.
  void HangUp();

 private:
  CPseudoTerminal(int master, int slave, std::string slavePath)
      : master_(master), slave_(slave), slavePath_(std::move(slavePath)) {}
  int master_;
  int slave_;  // held open so the module's side never sees "nobody connected"
  std::string slavePath_;
};

}  // namespace orvane::sim
