/*
 * Turns one control-pipe line into a hold on the simulated module plus a reply: the line is
 * trimmed, split at its first space into a command word and a trimmed value, the value parsed, and
 * the module told to hold; the reply reads back what it now holds.
 */
#include "ControlLine.h"

#include "SimNumbers.h"
#include "SimWire.h"

namespace orvane::sim {

namespace {

std::string_view Trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

ControlOutcome ApplyControlLine(std::string_view line, CSimModule& module) {
  const std::string_view text = Trimmed(line);
  // A line of blanks only, such as the lone CR of a CR LF writer, is taken and changes nothing.
  if (text.empty()) return {true, ""};
  const auto space = text.find(' ');
  const std::string_view word = text.substr(0, space);
  const std::string_view value =
      space == std::string_view::npos ? std::string_view() : Trimmed(text.substr(space));
  double heading = 0;
  double angles[3];
  if (word == "heading" && ParseFinite(value, heading)) {
    module.HoldHeading(heading);
  } else if (word == "attitude" && ParseFiniteList(value, angles)) {
    module.Hold({angles[0], angles[1], angles[2]});
  } else {
    return {false, "not understood: \"" + std::string(text) +
                       "\" (heading H, or attitude P,R,Y in degrees)"};
  }
  // Both holds set the module's held attitude, so Held() has a value here.
  const Attitude a = *module.Held();
  return {true, "held at pitch " + Fixed2(a.pitch) + ", roll " + Fixed2(a.roll) + ", heading " +
                    Fixed2(a.yaw)};
}

}  // namespace orvane::sim
