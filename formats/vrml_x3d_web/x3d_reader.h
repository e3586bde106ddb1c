// X3D documents in the XML encoding read into the vector mesh: every Shape
// below the Scene becomes one part with the first Coordinate, Normal,
// TextureCoordinate, Material and ImageTexture found in it, the faces of
// its first IndexedFaceSet and the polylines of its first IndexedLineSet.
// Transforms, USE references and every other node are not applied. Every
// X3D file is taken as Y-up metres: the model comes back turned a quarter
// turn about X and scaled by 1000. Numbers outside the lists they point
// into are dropped as the classic reader drops them (number_lists.h).
#pragma once

#include "document/xml_element.h"
#include "model/gons.h"

// The file's model, named with the path, visible, texture names resolved
// against the file's folder. A file that cannot be read or whose root is
// not "X3D" gives an empty, unnamed model.
GonsA X3D_ToGonsA(const wchar_t* path);
// The document's model, turned and scaled, unnamed; empty for a root that
// is not "X3D".
GonsA X3D_ToGonsA(const Xml_E& root);
// Appends the parts of every Shape in the element's subtree; true.
bool X3D_ToGonsA(GonsA& gonsA, const Xml_E& element);
// One Shape element as a part; an empty part without a Coordinate.
Gons1 X3D_Shape_To_(const Xml_E& shape);
