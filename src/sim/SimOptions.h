#pragma once
// The command line of orvane-sim.

#include <filesystem>
#include <string>

#include "SimModule.h"

namespace orvane::sim {

struct SimOptions {
  SimConfig config;
  std::filesystem::path root;  // runtime root whose config/ports gets the link; empty: where
                               // the tool beside this program looks (see main)
  int com = 0;                 // port number of the link; 0: no link
  double hangUpAfter = 0;      // seconds; 0: never
  std::filesystem::path control;  // the pipe whose lines turn the module; empty: none
  bool verbose = false;
  bool help = false;
  bool version = false;
  std::string error;  // what was wrong with the command line; empty when it was fine
};

SimOptions ParseSimOptions(int argc, const char* const* argv);

/// The text of --help: every option with its meaning and default.
std::string SimHelpText();

}  // namespace orvane::sim
