#pragma once
// The two receive paths: each chunk from the serial reader is walked one byte at a time
// through a small state machine whose state (ExchangeState::rxState, rxFrame) survives between
// chunks, so a frame may be split anywhere and one chunk may hold several.
//
// 68 path: 68 → length byte → (short reply | angle frame) → complete after length + 1 bytes.
// Text path: "$" data sentence or "#" reply → complete at CR.
//
// Effects: the reading (attitudeReading and the display texts, then ReadingAccepted), the
// traffic log, WM_MISCOUNT (posted) for an angle frame with a bad sum, WM_COMMAND_DONE
// (posted for a status reply 0 and a "#" reply; sent synchronously for 4- and 8-length
// replies, so the completion runs before the rest of the chunk; wParam the reply's command byte) and the pending command
// cleared by the replies that carry a value. Whenever a call leaves this class (a message
// sent, an event) and when a chunk is done, state.trafficLog holds everything received so far.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/protocol/ExchangeState.h"
#include "core/runtime/UiThread.h"
#include "core/protocol/ReceiveEvents.h"

namespace orvane {

class CReceivePaths {
 public:
  /// `events` must outlive this object. UI thread only, like everything below.
  CReceivePaths(ExchangeState& state, CUiThread& ui, CReceiveEvents& events)
      : state_(state), ui_(ui), events_(events) {}

  /// The WM_RX_68 chunk. `bytes` is only read during the call.
  void OnRx68(const std::uint8_t* bytes, std::size_t count);
  /// The WM_RX_NMEA chunk.
  void OnRxText(const std::uint8_t* bytes, std::size_t count);

  /// Port closed: the counts and the declination flag start again.
  void ResetForPortClose();
  /// The rate timer: returns the accepted frames since the last call and starts again.
  int TakeGoodFrameCount();

  int missCount = 0;                    // angle frames with a bad sum since the port was closed
  int goodFrameCount = 0;               // accepted 68 angle frames since the rate display
  // Checked angle frames not addressed to us since the probe began, the address of the last
  // one, and how many in a row carried that address.
  int foreignFrameCount = 0;
  std::uint8_t lastForeignAddress = 0;
  int foreignAgreeing = 0;
  bool declinationSeen = false;         // a declination reply arrived since the port was closed

 private:
  void Step68(std::uint8_t b);
  void StepText(std::uint8_t b);
  void CompleteAngleFrame();
  void CompleteShortReply();
  void CompleteSentence(RxState kind);
  void AcceptReading(const AttitudeReading& reading);
  void ClearPending();
  void Append(std::uint8_t b);
  void Log(char c);
  void Log(std::string_view text);
  void LogHex(std::uint8_t b);
  void FlushLog();

  ExchangeState& state_;
  CUiThread& ui_;
  CReceiveEvents& events_;
  // Log text staged here and moved into state.trafficLog in one append: before anything
  // leaves this class (a sent message, an event) and at the end of each chunk.
  std::array<char, 1024> log_{};
  std::size_t logLength_ = 0;
};

}  // namespace orvane
