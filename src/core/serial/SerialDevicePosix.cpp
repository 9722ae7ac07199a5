// Serial devices on Linux: a terminal device node opened exclusively and put in raw mode.

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/serial/SerialDevice.h"

namespace orvane::serialdev {

ErrorClass ClassifyError(int error) {
  switch (error) {
    case EINTR:
      return ErrorClass::Retry;
    case EAGAIN:
      return ErrorClass::WouldBlock;
    case EINVAL:
      return ErrorClass::InvalidParameter;
    case EACCES:
    case EPERM:
      return ErrorClass::AccessDenied;
    case EBADF:
      return ErrorClass::BadHandle;
    case EIO:
    case ENXIO:
    case ENODEV:
      return ErrorClass::DeviceGone;
    default:
      return ErrorClass::Other;
  }
}

std::string ErrorText(int error) {
  char buffer[256];
  // The GNU strerror_r returns the text, which may or may not be in our buffer.
  const char* text = strerror_r(error, buffer, sizeof buffer);
  return text && *text ? std::string(text) : "Unknown error " + std::to_string(error);
}

int ErrorNoDevice() { return ENODEV; }

namespace {

OpenError OpenErrorOf(int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
      return OpenError::NotFound;
    case EBUSY:        // another opener set the terminal's exclusive mode
    case EWOULDBLOCK:  // another opener holds the lock
      return OpenError::Busy;
    case EACCES:
    case EPERM:
      return OpenError::AccessDenied;
    default:
      return OpenError::Other;
  }
}

}  // namespace

OpenOutcome OpenDevice(const std::string& path) {
  OpenOutcome outcome;
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    outcome.error = errno;
    outcome.reason = OpenErrorOf(outcome.error);
    return outcome;
  }
  // The lock stops every cooperating opener, root included; exclusive mode stops the rest
  // (but not root).
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    outcome.error = errno;
    outcome.reason = OpenErrorOf(outcome.error);
    close(fd);
    return outcome;
  }
  ioctl(fd, TIOCEXCL);  // not every device supports it; the lock is what counts
  outcome.handle = fd;
  return outcome;
}

void CloseDevice(int handle) {
  if (handle >= 0) close(handle);
}

namespace {

bool SpeedCode(int baudRate, speed_t* code) {
  static const struct {
    int rate;
    speed_t code;
  } kSpeeds[] = {{1200, B1200},     {2400, B2400},     {4800, B4800},    {9600, B9600},
                 {19200, B19200},   {38400, B38400},   {57600, B57600},  {115200, B115200},
                 {230400, B230400}, {460800, B460800}, {921600, B921600}};
  for (const auto& speed : kSpeeds) {
    if (speed.rate == baudRate) {
      *code = speed.code;
      return true;
    }
  }
  return false;
}

void ApplyParity(termios& t, Parity parity) {
  t.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD | CMSPAR);
  switch (parity) {
    case Parity::None:
      break;
    case Parity::Odd:
      t.c_cflag |= PARENB | PARODD;
      break;
    case Parity::Even:
      t.c_cflag |= PARENB;
      break;
    case Parity::Mark:
      t.c_cflag |= PARENB | CMSPAR | PARODD;
      break;
    case Parity::Space:
      t.c_cflag |= PARENB | CMSPAR;
      break;
  }
}

// A pseudo-terminal drops parity and character-size changes and may refuse a request that
// changes only those; the rest of the settings is what matters there.
bool SameApartFromFraming(const termios& wanted, const termios& actual) {
  const tcflag_t framing = PARENB | PARODD | CMSPAR | CSIZE;
  return (wanted.c_cflag & ~framing) == (actual.c_cflag & ~framing) &&
         wanted.c_iflag == actual.c_iflag && wanted.c_oflag == actual.c_oflag &&
         wanted.c_lflag == actual.c_lflag && cfgetospeed(&wanted) == cfgetospeed(&actual);
}

}  // namespace

int ConfigureLine(int handle, int baudRate, Parity parity, std::string* failedStep) {
  termios t{};
  if (tcgetattr(handle, &t) != 0) {
    *failedStep = "GetCommState()";
    return -errno;
  }
  *failedStep = "SetCommState()";
  speed_t speed;
  if (!SpeedCode(baudRate, &speed)) return -EINVAL;
  cfmakeraw(&t);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  ApplyParity(t, parity);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  if (tcsetattr(handle, TCSANOW, &t) != 0) {
    const int error = errno;
    termios actual{};
    if (error != EINVAL || tcgetattr(handle, &actual) != 0 || !SameApartFromFraming(t, actual))
      return -error;
  }
  failedStep->clear();
  return 0;
}

void RaiseRts(int handle) {
  int lines = TIOCM_RTS;
  ioctl(handle, TIOCMBIS, &lines);  // a pseudo-terminal has no modem lines: not an error
}

int Purge(int handle, bool input, bool output) {
  const int which = input && output ? TCIOFLUSH : input ? TCIFLUSH : TCOFLUSH;
  return tcflush(handle, which) == 0 ? 0 : -errno;
}

long InputQueued(int handle) {
  int count = 0;
  return ioctl(handle, FIONREAD, &count) == 0 ? count : -errno;
}

long OutputQueued(int handle) {
  int count = 0;
  return ioctl(handle, TIOCOUTQ, &count) == 0 ? count : -errno;
}

long ReadSome(int handle, void* buffer, std::size_t count) {
  const ssize_t n = read(handle, buffer, count);
  return n >= 0 ? static_cast<long>(n) : -errno;
}

long WriteSome(int handle, const void* buffer, std::size_t count) {
  const ssize_t n = write(handle, buffer, count);
  return n >= 0 ? static_cast<long>(n) : -errno;
}

std::string DeviceGroup(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {};
  group entry{};
  group* found = nullptr;
  std::vector<char> buffer(4096);
  while (getgrgid_r(info.st_gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < 1 << 20)
    buffer.resize(buffer.size() * 2);
  return found ? std::string(found->gr_name) : std::to_string(info.st_gid);
}

std::string ResolvedPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved)) return resolved;
  // A link whose device is gone still names it.
  const ssize_t n = readlink(path.c_str(), resolved, sizeof resolved - 1);
  return n > 0 ? std::string(resolved, static_cast<std::size_t>(n)) : path;
}

}  // namespace orvane::serialdev
