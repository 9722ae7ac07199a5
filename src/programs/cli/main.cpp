// orvane-cli: the tool's device control without a window, for scripts and production lines.

#include <csignal>
#include <iostream>

#include "CliCommands.h"
#include "CliOptions.h"
#include "OrvaneVersion.h"
#include "core/settings/AppPaths.h"

int main(int argc, char** argv) {
  using namespace orvane::cli;
  std::signal(SIGPIPE, SIG_IGN);
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::cout << UsageText();
    return kExitDone;
  }
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::cout << "orvane-cli " ORVANE_VERSION "\n";
    return kExitDone;
  }
  std::string error;
  const auto options = ParseCliOptions(argc, argv, error);
  if (!options) {
    std::cerr << "orvane-cli: " << error << "\n\n" << UsageText();
    return kExitBadRequest;
  }
  CliOptions run = *options;
  run.portLinks = run.root.empty() ? orvane::CurrentAppPaths().PortLinkFolder()
                                   : std::filesystem::path(run.root) / "config" / "ports";
  CCliReport report(run.json, std::cout, std::cerr);
  return report.Finish(RunCommand(run, report));
}
