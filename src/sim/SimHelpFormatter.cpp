/*
 * Shapes the simulator's help through CLI11's formatter hooks: make_help puts a fixed usage line,
 * a blank line, the description, the option groups, another blank line and the footer in that
 * order. Each option's text is word-wrapped to the 60 columns left beside the 32-column name
 * column.
 */
#include "SimHelpFormatter.h"

#include <sstream>

namespace orvane::sim {

namespace {

constexpr std::size_t kNameColumn = 32;
constexpr std::size_t kHelpWidth = 92;

/// `text` broken into lines of the help's right column; the formatter indents them.
std::string Wrapped(const std::string& text, std::size_t width) {
  std::istringstream in(text);
  std::string out, line, word;
  while (in >> word) {
    // Greedy wrap: a word starts a new line when it would push the line past width, e.g. width 10
    // turns "aaa bbb cccc" into "aaa bbb" and "cccc"; a word longer than width keeps a line to
    // itself.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return out + line;
}

}  // namespace

CSimHelpFormatter::CSimHelpFormatter() { column_width(kNameColumn); }

std::string CSimHelpFormatter::make_help(const CLI::App* app, std::string name,
                                         CLI::AppFormatMode mode) const {
  return make_usage(app, name) + "\n" + make_description(app) + make_groups(app, mode) + "\n" +
         make_footer(app);
}

std::string CSimHelpFormatter::make_usage(const CLI::App*, std::string) const {
  return "Usage: orvane-sim [--com N [--root DIR]] [OPTIONS]\n";
}

std::string CSimHelpFormatter::make_group(std::string group, bool isPositional,
                                          std::vector<const CLI::Option*> options) const {
  // One blank line between groups: the groups' list already puts it there.
  std::string text = group + ":\n";
  for (const CLI::Option* option : options) text += make_option(option, isPositional);
  return text;
}

std::string CSimHelpFormatter::make_option_desc(const CLI::Option* option) const {
  return Wrapped(option->get_description(), kHelpWidth - kNameColumn);
}

}  // namespace orvane::sim
