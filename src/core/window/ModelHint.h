#pragma once
// Why no reading comes although frames do: angle frames whose length fits another model are
// dropped by the receive path. After a few of them, with no reading of ours in between, the
// window names the models they fit. UI thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "core/settings/StringTable.h"

namespace orvane {

class CModelHint {
 public:
  /// Frames of another model since our last reading before the hint shows.
  static constexpr int kFramesBeforeHint = 3;

  /// The receive path's counts now: angle frames dropped for their length (the length of the
  /// latest) and readings accepted, both counted on from any earlier call.
  void Update(int otherModelFrames, std::uint8_t otherModelLength, int readings);
  /// The port closed: counting starts again.
  void Reset();
  /// The text for the status line; nullopt while there is nothing to say.
  std::optional<std::string> Text(Language language) const;

 private:
  int baseline_ = 0;       // frames counted up to our latest reading
  int lastFrames_ = 0;
  int lastReadings_ = -1;  // none seen yet
  std::uint8_t length_ = 0;
};

/// "Frames look like VNX440_445, VNX450_455 or VNX660_665: check the model" for the models
/// whose angle frames carry `length`; more than three are cut short with "…".
std::string ModelHintText(std::uint8_t length, Language language);

}  // namespace orvane
