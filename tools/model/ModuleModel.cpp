#include "ModuleModel.h"

#include "ModelParts.h"

namespace orvane::model3ds {

namespace {

using Outline = std::vector<std::array<float, 2>>;

Outline Rectangle(float halfWidth, float back, float front) {
  return {{-halfWidth, back}, {halfWidth, back}, {halfWidth, front}, {-halfWidth, front}};
}

}  // namespace

// File axes: x to the right, y forward (the heading), z up. The view looks at the module from
// behind, 15 units away, level with the model's origin: the module sits 2 units below that
// eye line, so at rest its top, its rear face and the bevels along its sides all show, and it
// turns about a point just above its lid.
std::vector<std::uint8_t> ModuleModelFile() {
  const std::vector<MaterialPart> materials = {
      {"Housing", {22, 110, 58}, {}},
      {"Connector", {40, 40, 46}, {}},
      {"Label", {230, 230, 230}, {}},
      {"Arrow", {210, 40, 30}, {}},
  };
  constexpr float kBottom = -3.3f, kShoulder = -2.4f, kLid = -2.0f;
  constexpr float kHalfWidth = 3.0f, kBack = -3.6f, kFront = 3.6f, kBevel = 0.7f;

  // The object order picks the view's colours from its table: the housing light, the
  // connector darker, the label plate between, the arrow red.
  MeshPart housing{"Housing", {}, {}, {}, "Housing"};
  housing.AddBox({-kHalfWidth, kBack, kBottom}, {kHalfWidth, kFront, kShoulder});
  // A bevelled lid: shallow enough that its sides face the eye above them.
  housing.AddLoft(Rectangle(kHalfWidth, kBack, kFront), kShoulder,
                  Rectangle(kHalfWidth - kBevel, kBack + kBevel, kFront - kBevel), kLid);

  MeshPart connector{"Connector", {}, {}, {}, "Connector"};
  connector.AddBox({-1.1f, kBack - 0.8f, -3.05f}, {1.1f, kBack, -2.55f});

  // The markings are objects of their own, lying on the lid.
  MeshPart label{"Label", {}, {}, {}, "Label"};
  label.AddBox({-1.6f, -2.5f, kLid}, {1.6f, -1.3f, kLid + 0.06f});

  MeshPart arrow{"Arrow", {}, {}, {}, "Arrow"};
  arrow.AddBox({-0.3f, -0.9f, kLid}, {0.3f, 1.1f, kLid + 0.12f});  // shaft
  arrow.AddPrism({{-0.9f, 1.1f}, {0.9f, 1.1f}, {0.0f, 2.6f}}, kLid, kLid + 0.12f);  // head

  return BuildModelFile(materials, {housing, connector, label, arrow});
}

}  // namespace orvane::model3ds
