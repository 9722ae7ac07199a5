#pragma once
// What the received bytes do. Each chunk goes through the decoder of its protocol, and every
// message is applied as soon as it ends, before the decoder reads on: the reading to the
// exchange state and its display texts, the counts, the replies to the pending command, and
// the messages to the device control (WM_COMMAND_DONE, WM_MISCOUNT). The decoders write the
// traffic log as they read, so it is complete whenever something leaves this class.
//
// The rules of what counts:
// - an angle frame's sum is checked before its address; only checked frames count, and a
//   frame of another address is only remembered (the probe believes it once two agree);
// - a bare acknowledgement counts with a right sum or our address; a reply that carries a
//   value only with a right sum (the decoder notes the failure on the reply's line), and
//   the command it answers then waits on;
// - a declination reply completes only a pending declination query, a sample count only a
//   pending sample;
// - a status 0 and a text reply post WM_COMMAND_DONE; a 68 acknowledgement sends it, so its
//   completion runs before the rest of the chunk.

#include <cstdint>
#include <span>

#include "core/device/ReceiveEvents.h"
#include "core/protocol/ExchangeState.h"
#include "core/protocol/Frame68Decoder.h"
#include "core/protocol/TextDecoder.h"
#include "core/runtime/UiThread.h"

namespace orvane {

class CReceiveDispatcher {
 public:
  /// `events` must outlive this object. UI thread only, like everything below.
  CReceiveDispatcher(ExchangeState& exchange, CUiThread& ui, CReceiveEvents& events)
      : exchange_(exchange), ui_(ui), events_(events) {}

  /// WM_RX_68: a chunk of the 68 protocol.
  void On68(std::span<const std::uint8_t> chunk);
  /// WM_RX_NMEA: a chunk of the text protocol.
  void OnText(std::span<const std::uint8_t> chunk);

  /// A message is coming in: while polling, the send path waits for its end.
  bool InMessage() const { return frame68_.InFrame() || text_.InSentence(); }
  /// A transmission or the reply timeout cuts off a message begun: its remaining bytes are
  /// dropped until the next start.
  void CutOffMessage();
  /// Port closed: the counts and the declination flag start again.
  void ResetForPortClose();
  /// The rate timer: returns the accepted frames since the last call and starts again.
  int TakeGoodFrameCount();

  int missCount = 0;       // angle frames with a bad sum since the port was closed
  int goodFrameCount = 0;  // accepted 68 angle frames since the rate display
  // Checked angle frames not addressed to us since the probe began, the address of the last
  // one, and how many in a row carried that address.
  int foreignFrameCount = 0;
  std::uint8_t lastForeignAddress = 0;
  int foreignAgreeing = 0;
  // Angle frames dropped because their length is another model's, since the start, and
  // the length of the latest.
  int otherModelFrameCount = 0;
  std::uint8_t otherModelLength = 0;
  bool declinationSeen = false;  // a declination reply arrived since the port was closed
  int readingCount = 0;          // readings accepted, in either protocol, since the start

 private:
  void Apply(const Decoded68& decoded);
  void Apply(const DecodedText& decoded);
  void ApplyReply(const Reply68& reply);
  void AcceptReading(const AttitudeReading& reading);
  void ClearPending();

  ExchangeState& exchange_;
  CUiThread& ui_;
  CReceiveEvents& events_;
  CFrame68Decoder frame68_;
  CTextDecoder text_;
};

}  // namespace orvane
