// orvane-cli: the tool's device control without a window, for scripts and production lines.

#include <csignal>
#include <iostream>

#include "CliCommands.h"
#include "CliOptions.h"
#include "CliReport.h"
#include "core/settings/AppPaths.h"

int main(int argc, char** argv) {
  using namespace orvane::cli;
  std::signal(SIGPIPE, SIG_IGN);
  // A file-size limit makes a write fail (EFBIG), which is reported, instead of killing.
  std::signal(SIGXFSZ, SIG_IGN);
  const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  if (!parsed.options || parsed.options->command.empty()) {
    std::cout << parsed.output;
    CCliReport report(parsed.options && parsed.options->json, std::cout, std::cerr);
    if (!parsed.error.empty()) report.Error("orvane-cli: " + parsed.error);
    return report.Finish(parsed.result);
  }
  CliOptions run = *parsed.options;
  run.portLinks = run.root.empty() ? orvane::CurrentAppPaths().PortLinkFolder()
                                   : std::filesystem::path(run.root) / "config" / "ports";
  CCliReport report(run.json, std::cout, std::cerr);
  return report.Finish(RunCommand(run, report));
}
