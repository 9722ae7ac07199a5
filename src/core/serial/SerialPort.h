#pragma once
// The serial port engine: owns one port. A reader thread sleeps on shutdown, write requests
// and the port (in that priority), hands every received chunk to its owner's handler on the
// UI thread, and carries out the writes the UI thread asks for. It knows nothing of what the
// bytes mean.
//
// After a fatal I/O error (the device is gone, access revoked, ...) the engine drops the
// device, posts WM_LINK_LOST, tells the user once and the reader parks: it sleeps on shutdown
// and write requests only, until Open or destruction stops it.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <thread>

#include "core/runtime/Prompt.h"
#include "core/runtime/UiThread.h"
#include "core/serial/LineSettings.h"
#include "core/serial/OpenFailure.h"
#include "core/serial/PortList.h"
#include "core/serial/SerialDevice.h"
#include "core/serial/SerialErrors.h"
#include "core/serial/WakeEvent.h"

namespace orvane {

/// The parity of a parity letter: N, O, E, M, S in either case; any other letter is none.
serialdev::Parity ParityFromLetter(char letter);

class CSerialPort {
 public:
  /// Shows a message box and returns when it is dismissed. Runs on the UI thread.
  using PromptHandler =
      std::function<void(const std::string& text, const std::string& caption, PromptIcon icon)>;

  /// Takes each received chunk, in order, on the UI thread; `bytes` is valid until it returns.
  /// The reader reads nothing more until then (it still carries out writes).
  using ChunkHandler = std::function<void(std::span<const std::uint8_t> bytes, int portNumber)>;

  /// Bytes the engine can hold for one write.
  static constexpr std::size_t kWriteBufferSize = 512;

  /// One engine per port. Chunks go to `onChunk`, and the engine's messages (WM_LINK_LOST,
  /// WM_TX_DONE) to `ui`. Nothing is opened and no thread runs until Open/StartReader.
  CSerialPort(CUiThread& ui, ChunkHandler onChunk);
  virtual ~CSerialPort();
  CSerialPort(const CSerialPort&) = delete;
  CSerialPort& operator=(const CSerialPort&) = delete;

  /// The port numbering used by Open; the program sets its roots and registrations.
  CPortList& Ports() { return ports_; }
  const CPortList& Ports() const { return ports_; }

  /// The message boxes of the engine (failed configuration, I/O errors). Set before the
  /// first Open. Without one the boxes are dropped.
  void SetPromptHandler(PromptHandler handler) { prompt_ = std::move(handler); }

  /// Stops a running (or parked) reader, then opens COM n of `line` and configures it.
  /// False when the device could not be opened or refused the line settings (it is closed
  /// again then); LastOpenFailure says why. UI thread only, and never from inside a chunk handler:
  /// the reader waits for that handler to return, so stopping it there cannot finish —
  /// post the reopen instead.
  [[nodiscard]] bool Open(const LineSettings& line);
  /// Why the last Open failed (reason None after a successful one).
  const OpenFailure& LastOpenFailure() const { return lastFailure_; }

  /// Starts the reader. Call once after every successful Open. UI thread only.
  void StartReader();

  /// Stops the reader and closes the port. After a fatal I/O error it only forgets the
  /// dropped device and leaves the parked reader for the next Open. Safe when nothing is
  /// open. UI thread only, not from inside a chunk handler (see Open).
  void Close();

  /// Hands `count` bytes (at most 512; callers send at most 255) to the reader, which
  /// discards whatever is still queued for transmission and writes them. A request the
  /// reader has not taken yet is replaced. Returns the request's id, or 0 (ignored) while no
  /// port was opened. Once the request is over — its bytes have left the device, or the
  /// write failed, or the port closed first — WritesFinished() reaches the id and WM_TX_DONE
  /// (wParam: the id) is posted. UI thread.
  std::uint64_t RequestWrite(const std::uint8_t* bytes, std::size_t count);
  /// The id of the last write request that is over. Any thread.
  std::uint64_t WritesFinished() const { return writesFinished_.load(); }

  /// How long the reader lets bytes gather in the driver before it reads them while the line
  /// is busy (the longest a streamed byte waits; a busy line is read on the time's whole
  /// multiples, see NextMultiple); 0 reads every byte as it comes.
  static constexpr int kDefaultGatherMs = 20;
  void SetGatherTime(std::chrono::milliseconds time) { gatherMs_ = static_cast<int>(time.count()); }

  /// The device call that made the engine drop its device last (after WM_LINK_LOST).
  LinkLoss LastLinkLoss() const;

  /// True while a device is held (not after Close or a fatal I/O error).
  bool IsOpen() const { return handle_.load() >= 0; }
  int PortNumber() const { return portNumber_; }

  // Observation for tests and benchmarks.
  /// How often the reader has woken from its wait set.
  std::uint64_t ReaderWakeCount() const { return wakeCount_.load(); }
  /// Bytes the reader has read from the device (each read is then handed over).
  std::uint64_t BytesRead() const { return bytesRead_.load(); }
  /// True after a fatal I/O error until Close or Open.
  bool IsParked() const { return handle_.load() == serialdev::kMarkerHandle; }
  bool ReaderAlive() const { return readerAlive_.load(); }
  /// The reader's thread (for per-thread CPU figures); only while ReaderAlive.
  std::thread::native_handle_type ReaderThreadHandle() { return reader_.native_handle(); }

 private:
  void ReaderLoop();
  /// Reads and delivers what the input queue holds, again and again until it is empty
  /// when `untilEmpty`; returns the bytes delivered.
  std::size_t DrainInput(const serialdev::WaitOutcome& wake, bool untilEmpty);
  /// Waits until the UI thread has handled the chunk handed to it last, then frees it.
  void FinishHandOver();
  void WritePending();
  /// The request `id` and every earlier one are over: tells the UI thread.
  void FinishWrite(std::uint64_t id);
  /// Waits until the written bytes have left the device, until `deadline` or shutdown.
  void WaitForOutputSent(int handle, std::chrono::steady_clock::time_point deadline);
  /// Signals shutdown and serves the UI thread's queue until the reader has ended.
  void StopReader();
  /// Acts on a failed device call as the error table says.
  void Fail(SerialOperation operation, int error);
  /// Drops the device: the handle becomes the marker and the device is closed. True
  /// when a device was held (so the user is told once).
  bool DropDevice();
  /// Tells the UI thread (WM_LINK_LOST) that the device was dropped, and keeps why.
  void ReportLinkLost(const LinkLoss& loss);
  void ReportApiFailure(std::string_view operation, int error);
  void Prompt(const std::string& text, std::string_view caption);

  CUiThread& ui_;
  const ChunkHandler onChunk_;
  CPortList ports_;
  PromptHandler prompt_;

  std::thread reader_;
  std::mutex portLock_;  // the device's queries, reads, writes and configuration
  std::atomic<bool> readerAlive_{false};
  std::unique_ptr<serialdev::CWakeEvent> shutdownEvent_;
  std::unique_ptr<serialdev::CWakeEvent> writeEvent_;
  std::atomic<int> handle_{serialdev::kEmptyHandle};
  int portNumber_ = 0;  // written by Open while no reader runs
  // How the engine's boxes name the port: "COM3" and "3", or twice the path of a port given
  // by its path. Written with portNumber_.
  std::string shortName_, portField_;
  int baudRate_ = 0;

  std::mutex writeLock_;  // the pending write
  std::unique_ptr<std::uint8_t[]> writeBuffer_;
  std::size_t writeLength_ = 1;
  std::uint64_t writeId_ = 0;      // the request in writeBuffer_ (0: none waiting)
  std::uint64_t lastWriteId_ = 0;  // ids given so far
  std::atomic<std::uint64_t> writesFinished_{0};

  mutable std::mutex lossLock_;
  LinkLoss linkLoss_;

  std::mutex promptLock_;
  std::set<std::string> shownPrompts_;  // texts of boxes being shown

  OpenFailure lastFailure_;
  // The chunk handed to the UI thread last, kept until handled there (reader thread only).
  // The reader goes back to waiting meanwhile and collects it before its next read, so a
  // chunk costs it one wake-up, not two; still no more than one chunk is outside the driver.
  struct HandOver {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::future<void> handled;
  } handOver_;
  std::atomic<int> gatherMs_{kDefaultGatherMs};
  std::atomic<std::uint64_t> wakeCount_{0};
  std::atomic<std::uint64_t> bytesRead_{0};
};

}  // namespace orvane
