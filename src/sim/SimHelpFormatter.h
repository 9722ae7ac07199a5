#pragma once
// orvane-sim's help in the shape of orvane-cli's: the usage line first, the description,
// the options in groups with their texts wrapped beside the names, the closing text.

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace orvane::sim {

class CSimHelpFormatter final : public CLI::Formatter {
 public:
  CSimHelpFormatter();
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override;
  std::string make_usage(const CLI::App* app, std::string name) const override;
  std::string make_group(std::string group, bool isPositional,
                         std::vector<const CLI::Option*> options) const override;
  std::string make_option_desc(const CLI::Option* option) const override;
};

}  // namespace orvane::sim
