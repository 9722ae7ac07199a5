// orvane-make-model <file>: writes the shipped 3D model of the module.

#include <cstdio>

#include "ModuleModel.h"
#include "ThreeDsWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.3DS>\n", argv[0]);
    return 2;
  }
  if (!orvane::model3ds::WriteBytes(argv[1], orvane::model3ds::ModuleModelFile())) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
