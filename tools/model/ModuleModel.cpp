#include "ModuleModel.h"

#include "ModelParts.h"

namespace orvane::model3ds {

// File axes: x to the right, y forward (the heading), z up. The view shows the module from
// behind, 15 units away; these sizes fill about half its height.
std::vector<std::uint8_t> ModuleModelFile() {
  const std::vector<MaterialPart> materials = {
      {"Board", {22, 110, 58}, {}},
      {"Connector", {40, 40, 46}, {}},
      {"Chip", {25, 25, 25}, {}},
      {"Arrow", {210, 40, 30}, {}},
  };

  // The object order picks the view's colours: the board light, the connector and the
  // chip darker, the arrow red.
  MeshPart board{"Board", {}, {}, {}, "Board"};
  board.AddBox({-2.5f, -3.5f, -0.4f}, {2.5f, 3.5f, 0.4f});

  MeshPart connector{"Connector", {}, {}, {}, "Connector"};
  connector.AddBox({-1.2f, -4.3f, -0.3f}, {1.2f, -3.0f, 0.5f});

  MeshPart chip{"Chip", {}, {}, {}, "Chip"};
  chip.AddBox({-0.9f, -2.6f, 0.4f}, {0.9f, -1.2f, 0.7f});

  MeshPart arrow{"Arrow", {}, {}, {}, "Arrow"};
  arrow.AddBox({-0.35f, -0.8f, 0.4f}, {0.35f, 1.4f, 0.9f});  // shaft, above the connector
  arrow.AddPrism({{-1.0f, 1.4f}, {1.0f, 1.4f}, {0.0f, 3.1f}}, 0.4f, 0.9f);  // head

  return BuildModelFile(materials, {board, connector, chip, arrow});
}

}  // namespace orvane::model3ds
