#pragma once
// Vertex normals of a loaded mesh: each vertex takes the normalised mean of the normals of
// the faces that use it.

#include "core/view/Model3D.h"

namespace orvane {

/// Fills object.normals, one per vertex. A face (V0, V1, V2) contributes
/// N = (V0 - V2) x (V2 - V1), unnormalised, once to each distinct vertex it lists; a vertex
/// normal is the sum S over its n faces, S / -n, divided by its length (computed in double,
/// rounded to float). A vertex that no face uses, or whose sum has no usable length, gets
/// (0, 0, 0). Faces whose indices fall outside the vertex list are ignored.
void ComputeNormals(Model3DObject& object);

}  // namespace orvane
