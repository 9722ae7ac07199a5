// What orvane-cli prints of the traffic: whole lines only.

#include <gtest/gtest.h>

#include <string>

#include "CliReport.h"

namespace orvane::cli {
namespace {

TEST(CliReport, TrafficIsTakenInWholeLinesAndAnUnendedOneWaits) {
  const struct {
    std::string log, taken, left;
    std::size_t longest;
  } cases[] = {
      {"", "", "", 100},
      {"Rx: 68 ", "", "Rx: 68 ", 100},  // a frame split between two chunks
      {"Tx: 68 04 00 04 08\r\nRx: 68 ", "Tx: 68 04 00 04 08\r\n", "Rx: 68 ", 100},
      {"Tx: a\r\nRx: b\r\n", "Tx: a\r\nRx: b\r\n", "", 100},
      {"Tx: a\r\nRx: 0123456789", "Tx: a\r\nRx: 0123456789", "", 10},  // no end in sight
  };
  for (const auto& c : cases) {
    std::string log = c.log;
    EXPECT_EQ(TakeWholeLines(log, c.longest), c.taken) << c.log;
    EXPECT_EQ(log, c.left) << c.log;
  }
}

}  // namespace
}  // namespace orvane::cli
