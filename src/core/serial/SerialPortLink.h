/*
 * Adapts a CSerialPort to the CSerialLink interface: every call is forwarded to the engine
 * unchanged, except that the open failure is handed on as its text only.
 */
#pragma once
// The serial port engine as the window logic's link.

#include "core/serial/SerialLink.h"
#include "core/serial/SerialPort.h"

namespace orvane {

class CSerialPortLink final : public CSerialLink {
 public:
  explicit CSerialPortLink(CSerialPort& port) : port_(port) {}
  [[nodiscard]] bool Open(const LineSettings& line) override { return port_.Open(line); }
  void StartReader() override { port_.StartReader(); }
  void Close() override { port_.Close(); }
  std::uint64_t RequestWrite(const std::uint8_t* bytes, std::size_t count) override {
    return port_.RequestWrite(bytes, count);
  }
  std::uint64_t WritesFinished() const override { return port_.WritesFinished(); }
  std::string LastOpenFailure() const override { return port_.LastOpenFailure().text; }

 private:
  // Held by reference only, so the engine must outlive this link; the link neither owns it nor
  // closes it.
  CSerialPort& port_;
};

}  // namespace orvane
