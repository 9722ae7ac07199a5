// orvane-sim: a simulated compass module on a pseudo-terminal, registered as a COM port.

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "OrvaneVersion.h"
#include "core/settings/AppPaths.h"
#include "sim/ControlLine.h"
#include "sim/ControlPipe.h"
#include "sim/PortLink.h"
#include "sim/PseudoTerminal.h"
#include "sim/Replay.h"
#include "sim/SimModel.h"
#include "sim/SimOptions.h"
#include "sim/SimRunner.h"

using namespace orvane::sim;

namespace {

void PrintTraffic(char direction, std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string line(1, direction == 'R' ? '<' : '>');
  for (unsigned char b : bytes) {
    line += ' ';
    line += kHex[b >> 4];
    line += kHex[b & 15];
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

/// What a line of the control pipe did: on standard output when taken, else on standard error.
void PrintControlOutcome(const ControlOutcome& outcome) {
  if (outcome.taken) {
    std::printf("%s\n", outcome.text.c_str());
    std::fflush(stdout);
  } else {
    std::fprintf(stderr, "orvane-sim: control: %s\n", outcome.text.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const SimOptions options = ParseSimOptions(argc, argv);
  if (options.help) {
    std::fputs(SimHelpText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::puts("orvane-sim " ORVANE_VERSION);
    return 0;
  }
  if (!options.error.empty()) {
    std::fprintf(stderr, "orvane-sim: %s\n(see orvane-sim --help)\n", options.error.c_str());
    return 2;
  }

  // Signals are taken by the main thread below, never delivered to the module's thread.
  sigset_t signals;
  sigemptyset(&signals);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  std::string error;
  auto terminal = CPseudoTerminal::Open(&error);
  if (!terminal) {
    std::fprintf(stderr, "orvane-sim: %s\n", error.c_str());
    return 1;
  }
  // The pipe exists before the port is registered, so whoever waits for the port can write.
  std::unique_ptr<CControlPipe> control;
  if (!options.control.empty()) {
    control = CControlPipe::Open(options.control, &error);
    if (!control) {
      std::fprintf(stderr, "orvane-sim: --control %s\n", error.c_str());
      return 1;
    }
  }
  const std::string device = terminal->SlavePath();
  CSimModule module(options.config);
  CSimRunner runner(module, *terminal, options.hangUpAfter);
  if (options.verbose) runner.SetTrafficLog(PrintTraffic);
  runner.SetReplayEndedHandler(PrintReplayEnded);
  if (control) runner.SetControl(control.get(), PrintControlOutcome);
  runner.Start();

  // Registered only once the runner watches for the tool's opening, or a waking module would
  // miss the first open and answer at once.
  // It goes where the tool installed (or built) beside this program looks for ports.
  std::filesystem::path links;
  if (options.com != 0)
    links = options.root.empty() ? orvane::CurrentAppPaths().PortLinkFolder()
                                 : RootLinkFolder(options.root);
  if (!links.empty() && !CreatePortLinkIn(links, options.com, device, &error)) {
    std::fprintf(stderr, "orvane-sim: %s\n", error.c_str());
    return 1;
  }

  const auto& model = SimModelOf(options.config.model);
  if (links.empty())
    std::printf("%s module on %s\n", std::string(model.name).c_str(), device.c_str());
  else
    std::printf("%s module on %s, registered as COM%d (%s)\n", std::string(model.name).c_str(),
                device.c_str(), options.com, PortLinkPathIn(links, options.com).c_str());
  std::fflush(stdout);

  const timespec tick{0, 200 * 1000 * 1000};
  while (!runner.HungUp()) {
    const int taken = sigtimedwait(&signals, nullptr, &tick);
    if (taken > 0) break;
  }
  runner.Stop();
  if (!links.empty()) RemovePortLinkIn(links, options.com, device);
  if (runner.HungUp()) std::printf("hung up\n");
  return 0;
}
