#pragma once
// The operating system's serial-device calls, as the engine needs them. The engine itself is
// portable; this header is its whole view of the platform (SerialDevicePosix.cpp on Linux).
// Handles are plain ints; every call that can fail returns 0 or a count on success and the
// negated system error code on failure, so the caller never reads a thread-global errno.

#include <cstddef>
#include <string>

namespace orvane::serialdev {

/// The engine's handle states besides an open device.
constexpr int kEmptyHandle = -1;
/// The invalid-handle marker after a fatal I/O error: no device is held any more.
constexpr int kMarkerHandle = -2;

/// Parity codes of the line, in the order of the parity letters N, O, E, M, S.
enum class Parity { None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };

/// How the engine reacts to a failed call (the error table of the engine).
enum class ErrorClass {
  Retry,             // interrupted: call again
  WouldBlock,        // nothing to do right now
  InvalidParameter,  // ignored by the event wait
  AccessDenied,      // marker and the access-denied box
  BadHandle,         // marker, nothing shown
  DeviceGone,        // unplugged or hung up: marker, the device is released, one box
  Other,             // marker and the generic failure box
};
ErrorClass ClassifyError(int error);

/// The system's text for an error code (never empty).
std::string ErrorText(int error);

/// Error codes the engine names itself.
int ErrorNoDevice();  // a device that hung up without an error code of its own

/// Why a device could not be opened.
enum class OpenError { None, NotFound, Busy, AccessDenied, Other };

struct [[nodiscard]] OpenOutcome {
  int handle = kEmptyHandle;  // >= 0 on success
  int error = 0;              // system error code on failure
  OpenError reason = OpenError::None;
};
/// Opens for reading and writing, without becoming the controlling terminal, non-blocking,
/// closed on exec, and exclusive: an advisory lock that another opener honours (also
/// root) plus the terminal's own exclusive mode.
OpenOutcome OpenDevice(const std::string& path);
void CloseDevice(int handle);

/// Raw 8-bit line, one stop bit, receiver on, modem lines ignored. Returns 0 or -error;
/// `failedStep` names the configuration call that failed ("GetCommState()" or
/// "SetCommState()"). A pseudo-terminal ignores parity; that is not a failure.
[[nodiscard]] int ConfigureLine(int handle, int baudRate, Parity parity, std::string* failedStep);
/// Raises RTS while the port is open. Lines a device does not have are no error.
void RaiseRts(int handle);
/// Discards pending input and/or output. Returns 0 or -error.
int Purge(int handle, bool input, bool output);

/// Bytes waiting in the input queue, or -error.
long InputQueued(int handle);
/// Bytes not yet transmitted, or -error.
long OutputQueued(int handle);
/// One non-blocking read or write: the count moved, or -error.
long ReadSome(int handle, void* buffer, std::size_t count);
long WriteSome(int handle, const void* buffer, std::size_t count);

/// The group owning the device node ("dialout"), empty when unknown.
std::string DeviceGroup(const std::string& path);
/// The device node a path leads to, symbolic links followed; the path itself when it
/// does not resolve.
std::string ResolvedPath(const std::string& path);

}  // namespace orvane::serialdev
