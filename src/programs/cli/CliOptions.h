#pragma once
// The command line of orvane-cli.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CommandResult.h"

namespace orvane::cli {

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
/// result (help and --version on standard output, Done; an error on standard error, Usage).
struct ParsedCommandLine {
  std::optional<CliOptions> options;
  std::string output;
  std::string error;
  CommandResult result = CommandResult::Done;
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

/// The value of a command's "--name VALUE", or nullopt.
std::optional<std::string> CommandOption(const CliOptions& options, const std::string& name);
bool CommandFlag(const CliOptions& options, const std::string& name);
/// The command's words (arguments that are not options).
const std::vector<std::string>& CommandWords(const CliOptions& options);

}  // namespace orvane::cli
