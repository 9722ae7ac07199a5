#pragma once
// The command line of orvane-cli.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace orvane::cli {

enum ExitStatus : int {
  kExitDone = 0,        // done (acknowledged where the command waits for it)
  kExitNoAnswer = 1,    // no acknowledgement (or no answer) within the timeout
  kExitBadRequest = 2,  // bad arguments, or a value the model or module cannot take
  kExitPortFailed = 3,  // the port could not be opened
  kExitTestFailed = 4,  // test: a measurement outside its limits
};

struct CliOptions {
  std::string root;  // runtime root given with --root; empty: none
  // The folder of the COM<n> links: <root>/config/ports with --root, otherwise where the
  // window beside this program looks (main sets it).
  std::filesystem::path portLinks;
  std::string port = "COM1";
  int baud = 9600;
  char parity = 'N';
  std::string model = "TRX110";
  bool textProtocol = false;
  int address = 0;
  double timeoutSeconds = 3;
  bool traffic = false;
  bool json = false;  // results and errors as JSON objects

  std::string command;
  std::vector<std::string> arguments;  // the command's own words and options
};

/// Parses argv; on failure returns nullopt and sets `error`.
std::optional<CliOptions> ParseCliOptions(int argc, char** argv, std::string& error);
std::string UsageText();

/// The value of "--name VALUE" among a command's arguments, or nullopt.
std::optional<std::string> CommandOption(const CliOptions& options, const std::string& name);
bool CommandFlag(const CliOptions& options, const std::string& name);
/// The command's arguments that are not options (nor option values).
std::vector<std::string> CommandWords(const CliOptions& options);

}  // namespace orvane::cli
