/*
 * Supplies the table of model and drawing types that is handed to the desktop integration, built
 * anew and returned by value at each call.
 */
#include "apps/common/model_file_types.h"

namespace desktop {

// Extensions are lower case without a dot. The trailing true marks the four application/x-quenta
// types; the other rows leave that field at its default. Keep the row order, which the header
// promises to callers.
std::vector<FileType> ModelFileTypes() {
  return {
      {"stl", "model/stl", "STL model"},
      {"wrl", "model/vrml", "VRML model"},
      {"dxf", "image/vnd.dxf", "DXF drawing"},
      {"3ds", "image/x-3ds", "3DS model"},
      {"obj", "model/obj", "OBJ model"},
      {"x3d", "model/x3d+xml", "X3D model"},
      {"x3dv", "model/x3d+vrml", "X3D model (classic)"},
      {"dae", "model/vnd.collada+xml", "COLLADA model"},
      {"zae", "model/vnd.collada+zip", "COLLADA package"},
      {"mtl", "model/mtl", "OBJ material"},
      {"svg", "image/svg+xml", "SVG drawing"},
      {"nxr", "application/x-quenta-nxr", "NXR model", true},
      {"qpx", "application/x-quenta-qpx", "qpx drawing", true},
      {"qx3", "application/x-quenta-qx3", "qx3 model", true},
      {"qmo", "application/x-quenta-qmo", "qmo model", true},
      {"3mf", "model/3mf", "3MF model"},
      {"amf", "application/x-amf", "AMF model"},
      {"ac", "model/x-ac3d", "AC3D model"},
      {"ply", "model/x-ply", "PLY model"},
      {"mqo", "application/x-metasequoia", "Metasequoia model"},
  };
}

}  // namespace desktop
