// The COLLADA 1.4.1 document the suite writes, built element by element. Two
// families build the same shape from the same names and ids: dae_out (with
// the element builders of formats/support/dae_builders.h) for the vector
// mesh, DaeOut for the array mesh and the drawing model. They differ in
// number texts (dae_out: fixed with up to 15 decimals; DaeOut: 15
// significant digits), in the float array and index layouts, in the asset
// (only dae_out writes unit and up axis; both write metres with Y up) and in
// lines (DaeOut only).
//
// Every index written names an element of its source: a polygon is written
// only when it has three corners or more and each names an existing
// position; a NORMAL input is declared only when the part has normals, and
// then every corner carries a valid one; a corner without a texture
// coordinate takes a spare (0, 0) appended to the texture-coordinate source.
// Part names are not checked: they become ids as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/xml_element.h"
#include "formats/support/dae_builders.h"
#include "geometry/point.h"
#include "geometry/point_array.h"
#include "geometry/vector.h"
#include "model/gons.h"
#include "model/pgons.h"

// The ids and fixed names of the document.
namespace dae_ids {
inline constexpr const wchar_t* kTexCoordSymbol = L"UVSET0";
inline constexpr const wchar_t* kCameraR = L"ID_camera_R_STD";
inline constexpr const wchar_t* kCameraL = L"ID_camera_L_STD";
inline constexpr const wchar_t* kVisualScene = L"ID_visual_scene";
inline constexpr const wchar_t* kGeometryNode = L"---visual_scene_node---";
inline constexpr const wchar_t* kCameraNodeR = L"---visual_scene_node_camara_R_STD---";
inline constexpr const wchar_t* kCameraNodeL = L"---visual_scene_node_camera_L_STD---";
}  // namespace dae_ids

// Where both cameras stand for a model of that extent (metres, Y up): the
// eyes at three diagonals from the middle along (7, 6, 10) and (-7, 6, 10),
// the view angle that takes in the extent from the right eye, and the far
// plane at ten diagonals.
struct DaeCameras {
  Vector3<double> eyeR;
  Vector3<double> eyeL;
  Vector3<double> target;
  double fovDegrees = 0.0;
  double zfar = 0.0;
};
DaeCameras Dae_Cameras(const Extent3<double>& extent);

// Which corners of a part go into its polylist and which numbers they carry.
struct DaeCorners {
  std::int32_t positions = 0;
  std::int32_t normals = 0;
  std::int32_t texUVs = 0;
  bool normal = false;        // the NORMAL input
  bool texture = false;       // the TEXCOORD input
  bool spareUV = false;       // the source gets (0, 0) at index texUVs
  bool lostNormal = false;    // a written corner has no valid normal
  std::int64_t polygons = 0;  // how many are written
  std::int64_t corners = 0;   // and their corners

  // The plan for lists of those sizes; textured asks for the TEXCOORD input.
  template <typename Poly>
  static DaeCorners Of(const std::vector<Poly>& polys, std::int32_t positions, std::int32_t normals,
                       std::int32_t texUVs, bool textured);
  template <typename Corner>
  bool Written(const Corner* corners, std::int32_t count) const {
    if (count < 3) return false;
    for (std::int32_t i = 0; i < count; ++i)
      if (corners[i].x < 0 || corners[i].x >= positions) return false;
    return true;
  }
  // The texture number a corner writes.
  std::int32_t UV(std::int32_t index) const {
    return index >= 0 && index < texUVs ? index : texUVs;
  }
  std::int32_t Stride() const { return 1 + (normal ? 1 : 0) + (texture ? 1 : 0); }
};

namespace dae_out {

// Ids: id + sub1, and the ids of a part's sources, vertices and arrays.
std::wstring MakeID(const std::wstring& id, const std::wstring& sub1);
std::wstring MakeID_P(const std::wstring& id);
std::wstring MakeID_N(const std::wstring& id);
std::wstring MakeID_T(const std::wstring& id);
std::wstring MakeID_V(const std::wstring& id);
std::wstring MakeID_x_A(const std::wstring& id);
std::wstring MakeURI(const std::wstring& id, const std::wstring& sub1);

// "COLLADA" with the COLLADA 1.4.1 namespace and version.
Xml_E COLLADA();
// "vertices" id=id_V holding the POSITION input of #id_P.
Xml_E vertices(const std::wstring& id);
// The inputs of a polylist at their offsets.
Xml_E input_V(const std::wstring& id, int offset = 0);
Xml_E input_N(const std::wstring& id, int offset = 1);
Xml_E input_T(const std::wstring& id, int offset = 2);
// The corner counts of the written polygons, each followed by a blank.
Xml_E vcount(const PolyList& polygons, const DaeCorners& plan);
// "polylist" material=matSym count=n with its inputs, vcount and p: a line
// end, then one line per polygon of each corner's numbers joined by a blank
// and followed by a TAB.
Xml_E polylist(const std::wstring& id, const std::wstring& matSym, const PolyList& polygons,
               const DaeCorners& plan);
// "mesh" of one part: its position, normal and (textured) texture-coordinate
// sources, vertices and polylist; an empty source is the comment "source -
// count == 0". A corner without a valid normal gets the part's normals
// computed (30 degrees).
Xml_E mesh(const Gons1& part, const std::wstring& id, const std::wstring& matSym, bool tex);
// The same with the positions and normals of `turned` (the part's own, moved
// into the document's frame) and the rest of the part.
Xml_E mesh(const Gons1& part, const Gons& turned, const std::wstring& id,
           const std::wstring& matSym, bool tex);
// "instance_geometry" url=#id_Geo binding id_M_s to #id_Mat.
Xml_E instance_geometry(const std::wstring& id_Geo, const std::wstring& id_Mat,
                        const std::wstring& id_M_s, const std::wstring& texCoordSymbol);
// "camera" with a perspective of xfov fov (degrees, 6 decimals), znear
// 0.0001 and zfar z_far.
Xml_E camera(const std::wstring& id, double fov, double z_far);
// "node" id holding lookat (eye, target, up 0 1 0) and the camera instance.
Xml_E node_lookat(const std::wstring& id, const std::wstring& id_camera, const Vector3<double>& eye,
                  const Vector3<double>& target);

}  // namespace dae_out

namespace DaeOut {

std::wstring MakeID(const std::wstring& id, const std::wstring& sub1, const std::wstring& sub2);
std::wstring MakeID_P(const std::wstring& id);
std::wstring MakeID_N(const std::wstring& id);
std::wstring MakeID_T(const std::wstring& id);
std::wstring MakeID_V(const std::wstring& id);
std::wstring MakeID_A(const std::wstring& id);
std::wstring GetURI(const Xml_E& element);

Xml_E COLLADA();
// "asset" with "created" and "modified" (UTC now); no unit, no up axis.
Xml_E asset();
// "accessor" count, source=uri, stride 3, with the float params X, Y, Z.
Xml_E MakeParamXYZ(std::int64_t count, const std::wstring& uri);
// "source" srcName of the points: each component followed by a blank, the
// points joined by a TAB, no blank at the end. An empty list is written
// with count 0.
Xml_E source(const std::wstring& srcName, const P3A& points);
// The texture-coordinate source id_T; an empty list is the comment "source -
// count == 0".
Xml_E sourceT(const std::wstring& id, const P2A& points);
Xml_E vertices(const std::wstring& id);
Xml_E inputV(const std::wstring& id, int offset = 0);
Xml_E inputN(const std::wstring& id, int offset = 1);
Xml_E inputT(const std::wstring& id, int offset = 2);
// "polylist" as dae_out's, each corner "%d  " per number, three blanks for
// each number it lacks, and a TAB.
Xml_E polylist(const std::wstring& id, const std::wstring& matSym,
               const std::vector<Pi3A>& polygons, const DaeCorners& plan);
// "lines" of the segments whose both ends name a position ("%d  %d  \t"
// each, one per line); the comment "lines == 0" for none.
Xml_E lines(const std::wstring& id, const std::wstring& matSym, const Pi2A& lineA,
            std::int32_t positions);
// "mesh" of one part; a part whose first corner has no texture coordinate
// gets them computed first (texture size 100 x 100).
Xml_E mesh(d3D_Polygons polygons, const std::wstring& id, const std::wstring& matSym, bool tex);
// "image" holding init_from(texPath); the comment "texPath ... empty" for
// an empty path.
Xml_E image(const std::wstring& id, const std::wstring& texPath);
Xml_E newparamSu(const std::wstring& imageID);
Xml_E newparamSa();
Xml_E technique(const std::wstring& texCoordSymbol);
// "technique" sid="t0" with the phong colour "%f %f %f %f" (alpha 0).
Xml_E technique(std::uint32_t col);
Xml_E effect(const std::wstring& id, bool tex, const std::wstring& imageID,
             const std::wstring& texCoordSymbol, std::uint32_t col);
// "bind_material" holding the instance_material of matSym to targetUrl with
// its texture-coordinate binding.
Xml_E bind_material(const std::wstring& matSym, const std::wstring& targetUrl,
                    const std::wstring& texCoordSymbol);
// As dae_out's, with 15 significant digits.
Xml_E camera(const std::wstring& id, double fov, double z_far);
Xml_E node_lookat(const std::wstring& id, const std::wstring& id_camera, const P3& eye,
                  const P3& target);

}  // namespace DaeOut

// Both families: "material" id holding instance_effect of url.
Xml_E Dae_Material(const std::wstring& id, const std::wstring& effectUrl);
// "scene" holding the instance of the visual scene.
Xml_E Dae_Scene();
