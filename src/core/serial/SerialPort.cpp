#include "core/serial/SerialPort.h"

#include <cctype>
#include <chrono>
#include <cstring>

#include "core/runtime/UiThreadCheck.h"
#include "core/serial/SerialMessages.h"

namespace orvane {

using namespace serialdev;

serialdev::Parity ParityFromLetter(char letter) {
  switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'O':
      return Parity::Odd;
    case 'E':
      return Parity::Even;
    case 'M':
      return Parity::Mark;
    case 'S':
      return Parity::Space;
    default:
      return Parity::None;
  }
}

CSerialPort::CSerialPort(CUiThread& ui, ChunkHandler onChunk)
    : ui_(ui), onChunk_(std::move(onChunk)) {}

CSerialPort::~CSerialPort() {
  // Unlike Close, this also ends a parked reader: no thread outlives the engine.
  StopReader();
  CloseDevice(handle_.exchange(kEmptyHandle));
}

bool CSerialPort::Open(const LineSettings& line) {
  ExpectUiThread(ui_);
  lastFailure_ = {};
  StopReader();

  if (!shutdownEvent_) shutdownEvent_ = CWakeEvent::Create();
  if (!writeEvent_) writeEvent_ = CWakeEvent::Create();
  if (!shutdownEvent_ || !writeEvent_) {
    lastFailure_.reason = OpenFailure::Reason::Other;
    lastFailure_.text = "The serial port cannot be used: the system has no events left.";
    return false;
  }
  shutdownEvent_->Reset();
  writeEvent_->Reset();
  {
    std::lock_guard lock(writeLock_);
    writeBuffer_ = std::make_unique<std::uint8_t[]>(kWriteBufferSize);
  }
  portNumber_ = line.portNumber;
  baudRate_ = line.baudRate;

  std::unique_lock lock(portLock_);
  const int old = handle_.exchange(kEmptyHandle);
  if (old >= 0) CloseDevice(old);

  const std::string path = ports_.DevicePath(portNumber_);
  if (path.empty()) {
    lastFailure_ = NoPortFailure(portNumber_);
    return false;
  }
  // A device given by its path is named by that path; a COM number keeps its number.
  const bool byPath = ports_.IsRegistered(portNumber_);
  shortName_ = byPath ? path : "COM" + std::to_string(portNumber_);
  portField_ = byPath ? path : std::to_string(portNumber_);
  const std::string longName = byPath ? path : shortName_ + " (" + ResolvedPath(path) + ")";
  const Parity parity = ParityFromLetter(line.parity);
  const OpenOutcome opened = OpenDevice(path);
  if (opened.handle < 0) {
    lock.unlock();
    lastFailure_ = DescribeOpenFailure(longName, ResolvedPath(path), opened, DeviceGroup(path));
    return false;
  }
  handle_ = opened.handle;

  std::string failedStep;
  const int configured = ConfigureLine(opened.handle, baudRate_, parity, &failedStep);
  if (configured != 0) {
    // A port at settings nobody chose would only show garbage: it does not stay open.
    CloseDevice(handle_.exchange(kEmptyHandle));
    lock.unlock();
    lastFailure_ = LineRefusedFailure(longName, ResolvedPath(path), failedStep, baudRate_,
                                      line.parity, -configured);
    return false;
  }
  RaiseRts(opened.handle);
  Purge(opened.handle, true, true);
  return true;
}

void CSerialPort::StartReader() {
  ExpectUiThread(ui_);
  if (readerAlive_.load() || !shutdownEvent_) return;
  if (reader_.joinable()) reader_.join();
  // Alive from here on, so a Close right after this call always stops the new reader.
  readerAlive_ = true;
  reader_ = std::thread([this] { ReaderLoop(); });
}

void CSerialPort::Close() {
  ExpectUiThread(ui_);
  int expected = kMarkerHandle;
  if (handle_.compare_exchange_strong(expected, kEmptyHandle)) return;  // the reader parks
  StopReader();
  CloseDevice(handle_.exchange(kEmptyHandle));
  if (shutdownEvent_) shutdownEvent_->Reset();
  if (writeEvent_) writeEvent_->Reset();
  std::lock_guard lock(writeLock_);
  writeBuffer_.reset();
  // A request the reader never took is dropped with the port.
  writesFinished_ = lastWriteId_;
  writeId_ = 0;
}

std::uint64_t CSerialPort::RequestWrite(const std::uint8_t* bytes, std::size_t count) {
  ExpectUiThread(ui_);
  std::lock_guard lock(writeLock_);
  if (!writeBuffer_ || !writeEvent_) return 0;
  count = std::min(count, kWriteBufferSize);
  if (count > 0) std::memcpy(writeBuffer_.get(), bytes, count);
  writeLength_ = count;
  writeId_ = ++lastWriteId_;
  writeEvent_->Signal();
  return writeId_;
}

void CSerialPort::FinishWrite(std::uint64_t id) {
  if (id == 0) return;
  std::uint64_t done = writesFinished_.load();
  while (done < id && !writesFinished_.compare_exchange_weak(done, id)) {
  }
  ui_.Post(WM_TX_DONE, static_cast<std::uintptr_t>(id));
}

void CSerialPort::StopReader() {
  if (readerAlive_.load()) {
    // The reader may be blocked handing a chunk or a box to the UI thread: keep serving
    // that thread's queue until the reader has seen the shutdown.
    const bool onUiThread = ui_.IsUiThread();
    do {
      shutdownEvent_->Signal();
      if (!(onUiThread && ui_.PumpOnce()))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (readerAlive_.load());
  }
  if (reader_.joinable()) reader_.join();
}

bool CSerialPort::DropDevice() {
  std::lock_guard lock(portLock_);
  const int held = handle_.load();
  if (held == kMarkerHandle) return false;
  handle_ = kMarkerHandle;
  // Closing releases the device, so a re-plugged adapter gets its old name back.
  CloseDevice(held);
  return held >= 0;
}

LinkLoss CSerialPort::LastLinkLoss() const {
  std::lock_guard lock(lossLock_);
  return linkLoss_;
}

void CSerialPort::Fail(SerialOperation operation, int error) {
  switch (ClassifyError(error)) {
    case ErrorClass::Retry:
    case ErrorClass::WouldBlock:
      return;
    case ErrorClass::InvalidParameter:
      if (operation == SerialOperation::EventWait) return;
      break;
    case ErrorClass::AccessDenied:
      if (DropDevice()) {
        ReportLinkLost({operation, error});
        Prompt(AccessDeniedText(operation, shortName_, error), OperationCaption(operation));
      }
      return;
    case ErrorClass::BadHandle:
      if (DropDevice()) ReportLinkLost({operation, error});
      return;
    case ErrorClass::DeviceGone:
    case ErrorClass::Other:
      break;
  }
  if (DropDevice()) {
    ReportLinkLost({operation, error});
    ReportApiFailure(OperationName(operation), error);
  }
}

void CSerialPort::ReportLinkLost(const LinkLoss& loss) {
  {
    std::lock_guard lock(lossLock_);
    linkLoss_ = loss;
  }
  // Posted ahead of the box, so the window shows the port closed while the box is up.
  ui_.Post(WM_LINK_LOST, static_cast<std::uintptr_t>(portNumber_));
}

void CSerialPort::ReportApiFailure(std::string_view operation, int error) {
  Prompt(FormatApiFailure(operation, ErrorText(error), portField_), kApplicationErrorCaption);
}

void CSerialPort::Prompt(const std::string& text, std::string_view caption) {
  if (!prompt_) return;
  {
    std::lock_guard lock(promptLock_);
    if (!shownPrompts_.insert(text).second) return;  // the same box is up already
  }
  const std::string captionText(caption);
  ui_.Invoke([&] { prompt_(text, captionText, PromptIcon::Error); });
  std::lock_guard lock(promptLock_);
  shownPrompts_.erase(text);
}

}  // namespace orvane
