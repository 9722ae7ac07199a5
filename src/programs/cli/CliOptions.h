#pragma once
// The command line of orvane-cli.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvane::cli {

enum ExitStatus : int {
  kExitDone = 0,        // done (acknowledged where the command waits for it)
  kExitNoAnswer = 1,    // no acknowledgement (or no answer) within the timeout
  kExitBadRequest = 2,  // bad arguments, or a value the model or module cannot take
  kExitPortFailed = 3,  // the port could not be opened, or failed during the run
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
  // The command's own options as given ("--count" → "5"), its flags, and its words.
  std::map<std::string, std::string> commandValues;
  std::set<std::string> commandFlags;
  std::vector<std::string> words;
};

/// What parsing a command line came to: options to run with, or text to print and the
/// exit status (help and --version on standard output with 0, an error on standard error
/// with 2).
struct ParsedCommandLine {
  std::optional<CliOptions> options;
  std::string output;
  std::string error;
  int status = 0;
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

/// The value of a command's "--name VALUE", or nullopt.
std::optional<std::string> CommandOption(const CliOptions& options, const std::string& name);
bool CommandFlag(const CliOptions& options, const std::string& name);
/// The command's words (arguments that are not options).
const std::vector<std::string>& CommandWords(const CliOptions& options);

}  // namespace orvane::cli
