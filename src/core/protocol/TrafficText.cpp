/*
 * Copies text into the stage, flushing first so earlier text stays ahead; text longer than the
 * whole stage skips the stage and goes straight to the log.
 */
#include "core/protocol/TrafficText.h"

namespace orvane {

void CTrafficText::Add(std::string_view text) {
  if (length_ + text.size() > kStageSize) Flush();
  if (text.size() > kStageSize) {
    log_.append(text);
    return;
  }
  text.copy(&stage_[length_], text.size());
  length_ += text.size();
}

}  // namespace orvane
