// Loading the 3D model: the shipped file as the tool reads it once at start-up, the same
// bytes parsed from memory, and a dense mesh to show how the cost grows with the model.

#include <benchmark/benchmark.h>

#include "ModelParts.h"
#include "ModuleModel.h"
#include "core/view/Load3DS.h"

using namespace orvane;

namespace {

void BM_LoadShippedModelFile(benchmark::State& state) {
  for (auto _ : state) {
    Model3D model;
    const bool ok = Load3DS(ORVANE_SHIPPED_MODEL, model);
    if (!ok) state.SkipWithError("the shipped model did not load");
    benchmark::DoNotOptimize(model);
  }
}
BENCHMARK(BM_LoadShippedModelFile)->Unit(benchmark::kMicrosecond);

void BM_LoadShippedModelBytes(benchmark::State& state) {
  const auto bytes = model3ds::ModuleModelFile();
  for (auto _ : state) {
    Model3D model;
    Load3DSFromBytes(bytes, model);
    benchmark::DoNotOptimize(model);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadShippedModelBytes)->Unit(benchmark::kMicrosecond);

// A square grid of n x n quads: (n + 1)^2 vertices, 2 n^2 faces (n = 180: 32,761 vertices,
// 64,800 faces, near the format's 65,535 limit).
void BM_LoadGrid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  model3ds::MeshPart grid{"Grid", {}, {}, {}, {}};
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x) grid.vertices.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>((x * y) % 7) * 0.1f});
  auto at = [n](int x, int y) { return static_cast<std::uint16_t>(y * (n + 1) + x); };
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      grid.faces.push_back({at(x, y), at(x + 1, y), at(x + 1, y + 1)});
      grid.faces.push_back({at(x, y), at(x + 1, y + 1), at(x, y + 1)});
    }
  }
  const auto bytes = model3ds::BuildModelFile({}, {grid});
  for (auto _ : state) {
    Model3D model;
    Load3DSFromBytes(bytes, model);
    benchmark::DoNotOptimize(model);
  }
  state.counters["faces"] = static_cast<double>(grid.faces.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadGrid)->Arg(20)->Arg(180)->Unit(benchmark::kMicrosecond);

}  // namespace
