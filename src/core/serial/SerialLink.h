#pragma once
// What the device control needs of the serial port engine; CSerialPort is the real one, tests
// may stand in a fake.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/serial/LineSettings.h"

namespace orvane {

class CSerialLink {
 public:
  virtual ~CSerialLink() = default;
  /// (Re)opens COM n of `line` and configures it. UI thread.
  [[nodiscard]] virtual bool Open(const LineSettings& line) = 0;
  /// Starts the reader after a successful Open. UI thread.
  virtual void StartReader() = 0;
  /// Stops the reader and closes the port; safe when nothing is open. UI thread.
  virtual void Close() = 0;
  /// Hands `count` bytes (≤ 255) to the reader to write, replacing a request not yet taken.
  /// Returns the request's id (ids grow; 0: nothing is open, nothing will be written). When
  /// the request is over, WritesFinished() reaches its id and WM_TX_DONE is posted. UI thread.
  virtual std::uint64_t RequestWrite(const std::uint8_t* bytes, std::size_t count) = 0;
  /// The id of the last request that is over: written to the wire, failed or dropped.
  virtual std::uint64_t WritesFinished() const = 0;
  /// Why the last Open failed, in words a user can act on.
  virtual std::string LastOpenFailure() const = 0;
};

}  // namespace orvane
