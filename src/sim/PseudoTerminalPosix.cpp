/*
 * Opens a pseudo-terminal pair and wraps both ends: Open allocates the master, unlocks it, looks
 * up the slave's device name, sets the master raw and non-blocking, then opens the slave itself
 * and keeps it. LineBaud reads the line speed back through the master, and HangUp closes both ends
 * once; the destructor goes through HangUp, so a terminal already hung up is not closed again.
 */
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "PseudoTerminal.h"

namespace orvane::sim {

std::unique_ptr<CPseudoTerminal> CPseudoTerminal::Open(std::string* error) {
  const auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + std::strerror(errno);
    return nullptr;
  };
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return fail("posix_openpt");
  char name[128];
  if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
    // errno is saved across close so the reported reason is the setup call's own.
    const int saved = errno;
    close(master);
    errno = saved;
    return fail("pseudo-terminal setup");
  }
  // Raw both ways: no echo, no line editing, no CR/LF translation — every byte passes.
  termios t{};
  tcgetattr(master, &t);
  cfmakeraw(&t);
  tcsetattr(master, TCSANOW, &t);
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  const int slave = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (slave < 0) {
    const int saved = errno;
    close(master);
    errno = saved;
    return fail(name);
  }
  return std::unique_ptr<CPseudoTerminal>(new CPseudoTerminal(master, slave, name));
}

CPseudoTerminal::~CPseudoTerminal() { HangUp(); }

int CPseudoTerminal::LineBaud() const {
  static constexpr struct {
    speed_t code;
    int baud;
  } kSpeeds[] = {{B300, 300},       {B600, 600},       {B1200, 1200},     {B2400, 2400},
                 {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
                 {B57600, 57600},   {B115200, 115200}, {B230400, 230400}, {B460800, 460800},
                 {B921600, 921600}};
  // The master side reads the settings the opener of the device made.
  termios t{};
  if (master_ < 0 || tcgetattr(master_, &t) != 0) return 0;
  const speed_t speed = cfgetospeed(&t);
  // Only the listed speeds map to a number; any other speed code, B0 included, reads as 0.
  for (const auto& s : kSpeeds)
    if (s.code == speed) return s.baud;
  return 0;
}

void CPseudoTerminal::HangUp() {
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
  master_ = slave_ = -1;
}

}  // namespace orvane::sim
