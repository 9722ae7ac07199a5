#pragma once
// Runs the built orvane-cli against a simulated module: orvane-sim as a child process
// registered as a COM port in a temporary runtime root, and orvane-cli as a child process
// whose exit status and output are collected. What the module received is read back from
// the simulator's traffic log.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempRoot.h"

extern char** environ;

namespace orvane::test {

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Starts `program` with `args`, standard output and error into the given files (standard
/// input from `in` when given); with a `fileSizeLimit` (bytes) the program runs under that
/// RLIMIT_FSIZE.
inline pid_t Spawn(const std::string& program, const std::vector<std::string>& args,
                   const std::filesystem::path& out, const std::filesystem::path& err,
                   rlim_t fileSizeLimit = RLIM_INFINITY, const std::filesystem::path& in = {}) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  if (fileSizeLimit != RLIM_INFINITY) {
    // Only async-signal-safe calls between fork and exec.
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const rlimit limit{fileSizeLimit, fileSizeLimit};
    if (outFd < 0 || errFd < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0 ||
        setrlimit(RLIMIT_FSIZE, &limit) != 0)
      _exit(127);
    execve(program.c_str(), argv.data(), environ);
    _exit(127);
  }
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  if (!in.empty()) posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

struct CliResult {
  int status = -1;
  std::string out, err;
};

class CliHarness {
 public:
  static constexpr int kCom = 7;

  /// Starts a simulated `model` (name) on COM7 of a fresh runtime root, with its traffic log.
  explicit CliHarness(const std::string& model, std::vector<std::string> simOptions = {}) {
    std::vector<std::string> args{"--root", root_.Path().string(), "--com", std::to_string(kCom),
                                  "--model", model, "--verbose"};
    args.insert(args.end(), simOptions.begin(), simOptions.end());
    sim_ = Spawn(ORVANE_SIM_PATH, args, root_.Path() / "sim.out", SimLog());
    const auto link = root_.Path() / "config" / "ports" / ("COM" + std::to_string(kCom));
    for (int i = 0; i < 1000 && sim_ > 0 && !std::filesystem::is_symlink(link); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ready_ = std::filesystem::is_symlink(link);
  }
  ~CliHarness() {
    if (sim_ > 0) {
      kill(sim_, SIGCONT);  // a paused module ends too
      kill(sim_, SIGTERM);
      int status = 0;
      waitpid(sim_, &status, 0);
    }
  }
  CliHarness(const CliHarness&) = delete;
  CliHarness& operator=(const CliHarness&) = delete;

  bool Ready() const { return ready_; }
  /// The module goes away, as an adapter pulled out: the simulator ends and its side of the
  /// pseudo-terminal closes.
  void HangUp() {
    if (sim_ <= 0) return;
    kill(sim_, SIGCONT);
    kill(sim_, SIGTERM);
    waitpid(sim_, nullptr, 0);
    sim_ = -1;
  }
  /// The module stops answering (SIGSTOP) while its port stays, or goes on (SIGCONT).
  void Pause(bool paused) const {
    if (sim_ > 0) kill(sim_, paused ? SIGSTOP : SIGCONT);
  }
  const std::filesystem::path& Root() const { return root_.Path(); }

  /// orvane-cli --root R --port COM7 --model MODEL --timeout 8 <args…>.
  CliResult Run(const std::string& model, const std::vector<std::string>& args) {
    return Finish(Start(model, args));
  }
  /// Run under a file-size limit of `bytes` (RLIMIT_FSIZE).
  CliResult RunWithFileSizeLimit(const std::string& model, const std::vector<std::string>& args,
                                 rlim_t bytes) {
    fileSizeLimit_ = bytes;
    const pid_t pid = Start(model, args);
    fileSizeLimit_ = RLIM_INFINITY;
    return Finish(pid);
  }
  /// The same without waiting: the process, to signal it and then Finish it.
  /// With `input`, standard input is read from that path (a FIFO the test writes and closes).
  pid_t Start(const std::string& model, const std::vector<std::string>& args,
              const std::string& name = "cli", const std::filesystem::path& input = {}) {
    std::vector<std::string> all{"--root", root_.Path().string(), "--port",
                                 "COM" + std::to_string(kCom), "--model", model, "--timeout", "8"};
    all.insert(all.end(), args.begin(), args.end());
    name_ = name;
    return Spawn(ORVANE_CLI_PATH, all, root_.Path() / (name + ".out"), root_.Path() / (name + ".err"),
                 fileSizeLimit_, input);
  }
  CliResult Finish(pid_t pid) {
    CliResult result;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
      result.status = WEXITSTATUS(status);
    result.out = ReadWholeFile(root_.Path() / (name_ + ".out"));
    result.err = ReadWholeFile(root_.Path() / (name_ + ".err"));
    return result;
  }
  /// What the simulator printed on standard output.
  std::filesystem::path SimOutput() const { return root_.Path() / "sim.out"; }

  /// The messages the module has received so far, as hex ("68 04 00 07 0b").
  std::vector<std::string> Received() const {
    std::vector<std::string> lines;
    std::istringstream log(ReadWholeFile(SimLog()));
    for (std::string line; std::getline(log, line);)
      if (line.rfind("< ", 0) == 0) lines.push_back(line.substr(2));
    return lines;
  }

  /// Waits (up to 20 s) until the module has received at least `count` messages.
  std::vector<std::string> WaitForReceived(std::size_t count) const {
    for (int i = 0; i < 2000 && Received().size() < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Received();
  }

 private:
  std::filesystem::path SimLog() const { return root_.Path() / "sim.err"; }

  TempRoot root_;
  std::string name_ = "cli";
  rlim_t fileSizeLimit_ = RLIM_INFINITY;
  pid_t sim_ = -1;
  bool ready_ = false;
};

/// Lower-case hex of text bytes, as the simulator logs them.
inline std::string HexOfText(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", c);
    out += (out.empty() ? "" : " ") + std::string(hex);
  }
  return out;
}

}  // namespace orvane::test
