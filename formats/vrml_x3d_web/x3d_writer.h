// X3D documents in the XML encoding (profile "Immersive") of both mesh
// forms: the comment head, a Scene with a fixed Background, and one Shape
// per part with its appearance and its faces as an IndexedFaceSet; the lines
// of an untextured part, as an IndexedLineSet, go into a Shape of their own
// (the part's name and "_lines") in front of it, since a Shape holds one
// geometry. Like the VRML writers they turn the model so that its Z axis
// becomes the file's Y axis and write metres. X3D_out builds the elements of the vector-mesh
// writer, X3dOut (with the Appearance and Coordinate builders of the export support) those of the
// array-mesh writer. The builders lay their number lists out in lines (TAB between numbers, CR LF
// around lines); the files carry the same lists separated by blanks, which is what every XML reader
// makes of those lines, since the XML writer would keep TABs and line breaks
// as character references that X3D readers refuse.
#pragma once

#include <cstdint>
#include <vector>

#include "document/xml_element.h"
#include "formats/support/x3d_nxr_builders.h"
#include "geometry/point_array.h"
#include "geometry/poly_corners.h"
#include "geometry/vector.h"

class GonsA;
class d3D_PgonsA;

using X3dFaces = PolyList;

namespace X3D_out {

// Root "X3D" profile="Immersive".
Xml_E X3D();
// "Appearance" holding "Material" diffuseColor="r g b".
Xml_E Appearance(const Vector3<float>& diffuseColor);
// "Coordinate" point= CR LF, then "x TAB y TAB z" CR LF per position (CR LF
// CR LF for none).
Xml_E Coordinate(const std::vector<Vector3<double>>& points);
// "TextureCoordinate" point= CR LF, then "u TAB v" CR LF per point.
Xml_E TextureCoordinate(const std::vector<Vector2<double>>& points);
// "IndexedFaceSet" coordIndex (and texCoordIndex when texUVs is not empty)
// with its Coordinate (and TextureCoordinate); the nameless element, which
// adds nothing to a parent, without faces.
Xml_E IndexedFaceSet(const std::vector<Vector3<double>>& points, const X3dFaces& faces,
                     const std::vector<Vector2<double>>& texUVs);
// "IndexedLineSet" coordIndex of the lines of two or more indexes, with its
// Coordinate; the nameless element without lines.
Xml_E IndexedLineSet(const std::vector<Vector3<double>>& points,
                     const std::vector<std::vector<std::int32_t>>& lines);

}  // namespace X3D_out

namespace X3dOut {

Xml_E X3D();
Xml_E TextureCoordinate(const std::vector<Vector2<double>>& points);
// As X3D_out's, but named also without faces (or lines).
Xml_E IndexedFaceSet(const std::vector<Vector3<double>>& points, const X3dFaces& faces,
                     const std::vector<Vector2<double>>& texUVs);
Xml_E IndexedLineSet(const std::vector<Vector3<double>>& points,
                     const std::vector<Vector2<std::int32_t>>& lines);

}  // namespace X3dOut

// X3dOut::IndexedFaceSet of the array mesh's own lists.
Xml_E X3dOut__IndexedFaceSet(const P3A& points, const std::vector<Pi3A>& faces, const P2A& texUVs);

// The result of writing the tree: false when the file could not be written
// (the old file stays as it was).
bool GonsA_ToX3D(const GonsA& gonsA, const wchar_t* outName);
// extraComment (may be null) adds its lines to the head after the contact
// line.
bool PgonsA_ToX3D(const d3D_PgonsA& pgonsA, const wchar_t* outName, const wchar_t* extraComment);
