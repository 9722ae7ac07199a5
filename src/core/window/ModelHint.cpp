/*
 * Decides when to suggest that the chosen model is wrong. Update counts the frames of another
 * model's length that arrived since the reading count last changed. Once kFramesBeforeHint such
 * frames have piled up, Text names the models whose angle frame has that length. Reset starts the
 * count over, as when a port opens.
 */
#include "core/window/ModelHint.h"

#include <string_view>
#include <vector>

#include "core/protocol/ModelTable.h"

namespace orvane {

void CModelHint::Update(int otherModelFrames, std::uint8_t otherModelLength, int readings) {
  if (otherModelFrames < lastFrames_) baseline_ = 0;  // the receive path counted afresh
  // Any new accepted reading moves the baseline to the current count, so only frames arriving with
  // no reading between them can raise the hint.
  if (readings != lastReadings_) baseline_ = otherModelFrames;
  lastReadings_ = readings;
  lastFrames_ = otherModelFrames;
  length_ = otherModelLength;
}

void CModelHint::Reset() { *this = CModelHint(); }

std::optional<std::string> CModelHint::Text(Language language) const {
  if (lastFrames_ - baseline_ < kFramesBeforeHint) return std::nullopt;
  return ModelHintText(length_, language);
}

std::string ModelHintText(std::uint8_t length, Language language) {
  constexpr std::size_t kNamed = 3;
  std::vector<std::string_view> names;
  for (const ModelInfo& m : Models())
    if (m.angleFrameLength == length) names.push_back(m.name);
  const bool chinese = language == Language::Chinese;
  const bool cut = names.size() > kNamed;
  // With more than three matches, two are named and an ellipsis or 等 follows; for example, five
  // models of one length give "A, B …", while three give "A, B or C".
  if (cut) names.resize(kNamed - 1);
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) {
      const bool last = i + 1 == names.size() && !cut;
      list += chinese ? (last ? "或" : "、") : (last ? " or " : ", ");
    }
    list += names[i];
  }
  if (cut) list += chinese ? "等" : " …";
  if (chinese) return "数据帧像是 " + list + " 的：请检查型号";
  return "Frames look like " + list + ": check the model";
}

}  // namespace orvane
