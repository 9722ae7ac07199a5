#pragma once
// orvane-sim as a running program in a test: starting it, its port link, its output, and a
// raw serial port on its device.

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace orvane::test {

/// Runs `program` (the built orvane-sim by default); `home` replaces HOME and removes
/// XDG_CONFIG_HOME in the child. With `output`, its standard output goes into a pipe whose
/// reading end is put there.
inline pid_t Spawn(std::vector<std::string> args, const std::string& program = ORVANE_SIM_PATH,
                   const std::string& home = {}, int* output = nullptr) {
  args.insert(args.begin(), program);
  int pipeEnds[2] = {-1, -1};
  if (output && pipe(pipeEnds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    if (output) {
      dup2(pipeEnds[1], STDOUT_FILENO);
      close(pipeEnds[0]);
      close(pipeEnds[1]);
    }
    if (!home.empty()) {
      setenv("HOME", home.c_str(), 1);
      unsetenv("XDG_CONFIG_HOME");
    }
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (output) {
    close(pipeEnds[1]);
    *output = pipeEnds[0];
  }
  return pid;
}

inline int ExitStatus(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool WaitForLink(const std::filesystem::path& link, bool present) {
  using namespace std::chrono_literals;
  for (int i = 0; i < 1000; ++i) {
    if (std::filesystem::is_symlink(link) == present) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

/// The next line of `fd` without its newline; empty when none came within `seconds`.
inline std::string ReadLine(int fd, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::string line;
  char c = 0;
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line.push_back(c);
  }
  return {};
}

/// The tool's side of the simulated module: its device opened raw at a line speed.
class CRawPort {
 public:
  CRawPort(const std::filesystem::path& device, int baud) {
    fd_ = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ < 0) return;
    termios t{};
    tcgetattr(fd_, &t);
    cfmakeraw(&t);
    cfsetspeed(&t, baud == 9600 ? B9600 : baud == 19200 ? B19200 : B115200);
    tcsetattr(fd_, TCSANOW, &t);
  }
  ~CRawPort() {
    if (fd_ >= 0) close(fd_);
  }
  CRawPort(const CRawPort&) = delete;
  CRawPort& operator=(const CRawPort&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  bool Send(const std::string& bytes) {
    return write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  /// What arrives within `seconds`, or sooner once `enough` bytes have.
  std::string Receive(double seconds, std::size_t enough = std::string::npos) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::string bytes;
    while (bytes.size() < enough && std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buffer[256];
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n > 0) bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }

 private:
  int fd_ = -1;
};

}  // namespace orvane::test
