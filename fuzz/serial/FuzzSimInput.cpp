// Arbitrary bytes from the tool's side into the simulated module, and arbitrary list texts
// into the port-number parser: nothing may crash or read out of bounds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/serial/PortList.h"
#include "sim/SimModule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  orvane::ParseComNumber(bytes);
  orvane::sim::SimConfig config;
  config.model = size > 0 ? data[0] % 14 : 0;
  config.textProtocol = size > 1 && (data[1] & 1);
  orvane::sim::CSimModule module(config);
  std::string out;
  // Split at a byte chosen by the input, so frames and sentences cross chunk edges.
  const std::size_t cut = size > 2 ? data[2] % size : 0;
  module.Receive(bytes.substr(0, cut), 0.0, out);
  module.Tick(0.5, out);
  module.Receive(bytes.substr(cut), 1.0, out);
  module.Tick(2.0, out);
  return 0;
}
