#pragma once
// A serial link without a port: opens when told to and keeps every write.

#include <string>
#include <vector>

#include "core/serial/SerialLink.h"

namespace orvane::test {

class FakeLink final : public CSerialLink {
 public:
  bool Open(const LineSettings& line) override {
    ++opens;
    lastLine = line;
    return openSucceeds;
  }
  void StartReader() override { ++readerStarts; }
  void Close() override { ++closes; }
  std::uint64_t RequestWrite(const std::uint8_t* bytes, std::size_t count) override {
    writes.emplace_back(reinterpret_cast<const char*>(bytes), count);
    if (!holdWrites) finished = requested + 1;
    return ++requested;
  }
  std::uint64_t WritesFinished() const override { return finished; }
  std::string LastOpenFailure() const override { return failure; }

  bool openSucceeds = true;
  std::string failure = "COM3: no such device.";
  int opens = 0, readerStarts = 0, closes = 0;
  LineSettings lastLine;
  std::vector<std::string> writes;
  // Writes are on the wire at once, unless held: then each waits until `finished` reaches
  // its number (and the test posts WM_TX_DONE).
  bool holdWrites = false;
  std::uint64_t requested = 0, finished = 0;
};

}  // namespace orvane::test
