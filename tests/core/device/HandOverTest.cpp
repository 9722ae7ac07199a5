// The hand-over of a built message to the send path on the UI thread (WM_TX_SEND).

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/device/UiMessages.h"
#include "core/protocol/CommandTable.h"
#include "core/protocol/Nmea0183.h"
#include "core/runtime/EventLoop.h"
#include "support/TempRoot.h"

namespace orvane {
namespace {

using test::ToHex;

// The polling thread and the UI thread build at the same time; each message arrives whole.
TEST(HandOver, ConcurrentBuildersNeverMixTheirMessages) {
  CRealClock clock;
  CCoreEventLoop loop(clock);
  CUiThread ui(loop);
  ExchangeState state;
  state.deviceAddress = 5;
  const auto handOver = [&ui](const TxBuffer& message, std::intptr_t tag) {
    uimsg::SendTx(ui, message, tag);
  };
  CNMEA0183 polling(state, handOver), page(state, handOver);
  std::vector<std::string> received;
  ui.SetHandler([&](UiMessage msg, std::uintptr_t w, std::intptr_t l) -> std::intptr_t {
    EXPECT_EQ(msg, WM_TX_SEND);
    const TxBuffer& b = uimsg::UnpackTx(w, l).buffer;
    received.emplace_back(reinterpret_cast<const char*>(b.bytes.data()), b.length);
    return 0;
  });
  constexpr int kEach = 300;
  std::atomic<bool> pollingDone{false};
  std::thread poller([&] {
    for (int i = 0; i < kEach; ++i) polling.SendCommand68(kCmdQueryAngles);
    pollingDone = true;
  });
  // The UI thread's own turns: handle what the poller handed over, build a message of its own.
  int uiBuilt = 0;
  while (!pollingDone || uiBuilt < kEach) {
    while (loop.PumpOnce()) {
    }
    if (uiBuilt < kEach) {
      page.SendTextQueryCommand(CommandKind::StartUpwardCal);
      ++uiBuilt;
    } else {
      std::this_thread::yield();
    }
  }
  poller.join();

  const std::string query("\x68\x04\x05\x04\x0D", 5);
  int queries = 0, texts = 0;
  for (const std::string& m : received) {
    if (m == query) ++queries;
    else if (m == "#F33.4=1*50\r\n") ++texts;
    else ADD_FAILURE() << "mixed message " << ToHex(m);
  }
  EXPECT_EQ(queries, kEach);
  EXPECT_EQ(texts, kEach);
}

}  // namespace
}  // namespace orvane
