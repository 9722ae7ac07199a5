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
  void RequestWrite(const std::uint8_t* bytes, std::size_t count) override {
    writes.emplace_back(reinterpret_cast<const char*>(bytes), count);
  }
  std::string LastOpenFailure() const override { return failure; }

  bool openSucceeds = true;
  std::string failure = "COM3: no such device.";
  int opens = 0, readerStarts = 0, closes = 0;
  LineSettings lastLine;
  std::vector<std::string> writes;
};

}  // namespace orvane::test
