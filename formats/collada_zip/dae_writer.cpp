/*
 * Turns three kinds of model into a COLLADA tree and saves it. gons_tree, pgons_tree and
 * parts_tree walk their parts, add what each written part needs to one Libraries, and pass root,
 * libraries and extent to finished, which adds cameras and scene and sets the order of the
 * libraries. Ids tie the pieces together: a part named n uses n, I_n, E_n, M_n and the symbol
 * M_S_n, so names must be distinct before the loop starts. The public functions build the header
 * lines first, then the tree, and the saving ones hand it to Xml_Out::ExportI.
 */
#include "formats/collada_zip/dae_writer.h"

#include <cstdint>
#include <utility>

#include "document/xml_writer.h"
#include "formats/collada_zip/dae_document.h"
#include "formats/support/dae_builders.h"
#include "formats/support/export_header.h"
#include "formats/support/texture_path.h"
#include "foundation/progress.h"
#include "foundation/string_split.h"
#include "geometry/point.h"
#include "model/gons.h"
#include "model/parts_mesh_convert.h"
#include "model/unique_name.h"

namespace {

// The writers' own fixed stamps: the same model gives the same bytes from
// every build.
const WriterStamp kVectorStamp{L"Wed Jul  7 16:43:04 2021", L"ga_dae"};
const WriterStamp kArrayStamp{L"Thu Jul 16 18:17:13 2015", L"P_A_DAE"};

// Z up in millimetres to the document's Y up in metres.
constexpr double kQuarterTurn = -1.5707963267948966;
constexpr double kToMetres = 0.001;

// The libraries every part adds to, in the order they are written.
struct Libraries {
  // A part adds to several libraries at once, but the document holds them one after another, so
  // they grow side by side here until finished moves them into the root.
  Xml_E geometries{L"library_geometries"};
  Xml_E images{L"library_images"};
  Xml_E effects{L"library_effects"};
  Xml_E materials{L"library_materials"};
  // Not a library: it collects the geometry instances, and finished gives it its id and places it
  // in the visual scene.
  Xml_E node{L"node"};
};

void add_comment_lines(Xml_E& parent, const std::wstring& text) {
  // The callers use this for parts without polygons, so the library still tells which part was
  // left out.
  Xml_Out::AddComment(parent, String_SplitLine(text.c_str(), true));
}

// The root with the asset holding the header lines as comments.
Xml_E root_with(Xml_E asset, const std::vector<std::wstring>& comments) {
  Xml_E root = dae_out::COLLADA();
  // The comments must go in before the asset is moved into the root.
  Xml_Out::AddComment(asset, comments);
  root.AddChild(std::move(asset));
  return root;
}

// Lets the array mesh and the drawing model, which measure in E6, share finished with the vector
// mesh.
Extent3<double> extent_of(const E6& e) {
  return Extent3<double>({e.min.x, e.min.y, e.min.z}, {e.max.x, e.max.y, e.max.z});
}

// The comment that stands for an image without a texture.
Xml_E no_texture() { return DaeOut::image(L"I_", L""); }

// Everything after the parts: cameras, the visual scene and the scene.
template <typename Camera, typename LookAt>
// The library of images is written when it holds one, or always.
Xml_E finished(Xml_E root, Libraries libs, const Extent3<double>& extent, Camera camera,
               LookAt node_lookat, bool alwaysImages = false) {
  // The cameras are placed from the extent, so it must already be in the document's frame, Y up
  // and in metres. Both cameras share field of view, far plane and target; only the eye differs.
  const DaeCameras c = Dae_Cameras(extent);
  Xml_E cameras(L"library_cameras");
  cameras.AddChild(camera(dae_ids::kCameraR, c.fovDegrees, c.zfar));
  cameras.AddChild(camera(dae_ids::kCameraL, c.fovDegrees, c.zfar));

  Xml_E scene(L"visual_scene");
  scene.AddAttribute(L"id", dae_ids::kVisualScene);
  libs.node.AddAttribute(L"id", dae_ids::kGeometryNode);
  scene.AddChild(std::move(libs.node));
  // Each camera node names its camera by id, so these ids must match the ones given to
  // library_cameras above.
  scene.AddChild(node_lookat(dae_ids::kCameraNodeR, dae_ids::kCameraR, c.eyeR, c.target));
  scene.AddChild(node_lookat(dae_ids::kCameraNodeL, dae_ids::kCameraL, c.eyeL, c.target));
  Xml_E scenes(L"library_visual_scenes");
  scenes.AddChild(std::move(scene));

  root.AddChild(std::move(libs.geometries));
  // The children are counted before the move. Only parts_tree asks for the library even when it is
  // empty.
  if (alwaysImages || libs.images.GetChildCount() > 0) root.AddChild(std::move(libs.images));
  root.AddChild(std::move(libs.effects));
  root.AddChild(std::move(libs.materials));
  root.AddChild(std::move(cameras));
  root.AddChild(std::move(scenes));
  root.AddChild(Dae_Scene());
  return root;
}

// ---------------------------------------------------------------------------
// The vector mesh

// The part's positions and normals in the document's frame.
Gons turned_lists(const Gons1& part) {
  // Only positions and normals are copied and turned. The part stays as it is, and dae_out::mesh
  // receives both.
  Gons turned;
  turned.SetPosition(part.Positions());
  turned.SetNormal(part.Normals());
  // With the scaling below, a position (1000, 2000, 3000) in millimetres turns to (1000, 3000,
  // -2000) and ends as (1, 3, -2) in metres.
  Gons_Rotate(&turned, Vector3<double>(kQuarterTurn, 0.0, 0.0));
  Gons_Scale(&turned, Vector3<double>(kToMetres, kToMetres, kToMetres));
  return turned;
}

// saveName, when given, turns texture paths into the references to store
// for a file of that name.
Xml_E gons_tree(const GonsA& gnsa, const std::vector<std::wstring>& comments,
                const std::wstring* saveName) {
  Xml_E root = root_with(dae_out::asset(), comments);
  Libraries libs;
  // Made for the whole model before the loop, so names[i] stays with gnsa[i] even when parts in
  // between are skipped.
  const std::vector<std::wstring> names = GonsA_UniqueNames(gnsa);
  MessageMFC bar(L"Export DAE ...", ProgressMaxOf(gnsa.size()));
  Extent3<double> extent;
  bool anyPosition = false;
  for (std::size_t i = 0; i < gnsa.size(); ++i) {
    bar.SetBarInc();
    const Gons1& part = gnsa[i];
    const std::wstring& n = names[i];
    const Gons turned = turned_lists(part);
    for (const Vector3<double>& p : turned.Positions()) {
      // The first point starts the box, so nothing a default extent holds gets into it. Points (1,
      // 2, 3) and (4, 0, 3) give (1, 0, 3) to (4, 2, 3). This runs before the polygon test, so a
      // part that is skipped below still counts for the cameras.
      extent = anyPosition ? extent.Extent(p) : Extent3<double>(p, p);
      anyPosition = true;
    }
    const DaeCorners plan = DaeCorners::Of(part.Polys(), part.GetCountPosition(), 0, 0, false);
    // Only the plan's polygon count matters here. A skipped part adds no instance either, so the
    // scene does not refer to a geometry that was not written.
    if (plan.polygons == 0) {
      add_comment_lines(libs.geometries, n + L"\tGons1  GetCountPoly = 0");
      continue;
    }
    const std::wstring texture =
        saveName != nullptr ? GetSaveTexturePath(*saveName, part.GetTexture()) : part.GetTexture();
    // Decided by the reference that will be stored, not by the part's own path. Image, mesh and
    // effect all follow this one flag and so agree.
    const bool textured = !texture.empty();
    Xml_E geometry(L"geometry");
    geometry.AddAttribute(L"id", n.c_str());
    if (textured) {
      libs.images.AddChild(dae_out::image((L"I_" + n).c_str(), texture.c_str()));
    } else {
      // Put into the geometry and not into library_images, so finished can still leave that
      // library out when no part has a texture.
      geometry.AddChild(no_texture());
    }
    geometry.AddChild(dae_out::mesh(part, turned, n, L"M_S_" + n, textured));
    libs.geometries.AddChild(std::move(geometry));
    libs.effects.AddChild(dae_out::effect((L"E_" + n).c_str(), textured, (L"I_" + n).c_str(),
                                          dae_ids::kTexCoordSymbol, part.GetColor()));
    // The references form a chain: for a part "Box" the instance binds the symbol M_S_Box to
    // M_Box, that material points to E_Box, and a textured effect names I_Box.
    libs.materials.AddChild(Dae_Material(L"M_" + n, dae_out::MakeURI(L"E_" + n, L"")));
    libs.node.AddChild(
        dae_out::instance_geometry(n, L"M_" + n, L"M_S_" + n, dae_ids::kTexCoordSymbol));
  }
  return finished(std::move(root), std::move(libs), extent, dae_out::camera, dae_out::node_lookat);
}

std::vector<std::wstring> gons_header(const GonsA& gnsa, const std::wstring& outName) {
  // The request is made from the model as passed in, not from a turned copy.
  return Header_CommentLines(
      Header_Request(HeaderRow::to_DAE_comment, kVectorStamp, gnsa, outName));
}

// ---------------------------------------------------------------------------
// The array mesh

std::vector<std::wstring> unique_names(const d3D_PgonsA& pgsa) {
  d3D_PgonsA names;
  for (const d3D_Pgons1& part : pgsa.PartList()) {
    d3D_Pgons1 named;
    named.SetName(part.GetName());
    names.Add(std::move(named));
  }
  names.SetUniqueName();
  std::vector<std::wstring> out;
  for (const d3D_Pgons1& part : names.PartList()) out.push_back(part.GetName());
  return out;
}

// As d3D_PgonsA::GetExtent over the turned parts: parts with positions and
// polygons or lines; ((0, 0, 0), (1, 1, 0)) when that has no size.
class PgonsExtent {
 public:
  void Add(const d3D_Polygons& part) {
    if ((part.GetCount() == 0 && part.GetLineCount() == 0) || part.GetPositionCount() == 0) return;
    // The first part that counts replaces the default box instead of joining it.
    if (m_first) {
      m_extent = part.GetExtent();
      m_first = false;
    } else {
      m_extent.Extent(part.GetExtent());
    }
  }
  Extent3<double> Get() const {
    // The fallback gives the cameras a box with some size to look at.
    return extent_of(m_extent.IsEmpty() ? E6(P3(0.0, 0.0, 0.0), P3(1.0, 1.0, 0.0)) : m_extent);
  }

 private:
  E6 m_extent;
  bool m_first = true;
};

P3 to_p3(const Vector3<double>& v) { return P3(v.x, v.y, v.z); }

Xml_E pgons_tree(const d3D_PgonsA& pgsa, const std::vector<std::wstring>& comments,
                 const std::wstring& outName) {
  Xml_E root = root_with(DaeOut::asset(), comments);
  Libraries libs;
  const std::vector<std::wstring> names = unique_names(pgsa);
  Message bar;
  bar.SetBar(std::wstring(L"Export DAE ..."), std::int32_t(pgsa.GetCount()), 0xC0C000u);
  PgonsExtent extent;
  for (std::size_t i = 0; i < pgsa.PartList().size(); ++i) {
    bar.SetBarInc();
    // A copy, because the model is const and the part is turned in place. Its mesh is later moved
    // into the tree, so the loop holds one copied part at a time.
    d3D_Pgons1 part = pgsa.PartList()[i];
    part.Rotate(P3(kQuarterTurn, 0.0, 0.0));
    part.Scale(P3(kToMetres, kToMetres, kToMetres));
    // Must come after the turn and scaling and before the mesh is moved away. It also precedes the
    // polygon test, so a part with only lines widens the extent although it is written as a
    // comment.
    extent.Add(part);
    const std::wstring& n = names[i];
    const DaeCorners plan = DaeCorners::Of(part.Polys(), part.GetPositionCount(), 0, 0, false);
    if (plan.polygons == 0) {
      add_comment_lines(libs.geometries, n + L"\td3D_Pgons1  GetCount = 0");
      continue;
    }
    const std::wstring texture = GetSaveTextureName(outName, part.GetTexture());
    const bool textured = !texture.empty();
    // Read now because the effect needs it after the part has been moved from.
    const std::uint32_t color = part.GetColor();
    Xml_E geometry(L"geometry");
    geometry.AddAttribute(L"id", n.c_str());
    if (textured) {
      libs.images.AddChild(DaeOut::image(L"I_" + n, texture));
    } else {
      geometry.AddChild(no_texture());
    }
    geometry.AddChild(
        DaeOut::mesh(std::move(static_cast<d3D_Polygons&>(part)), n, L"M_S_" + n, textured));
    libs.geometries.AddChild(std::move(geometry));
    libs.effects.AddChild(
        DaeOut::effect(L"E_" + n, textured, L"I_" + n, dae_ids::kTexCoordSymbol, color));
    libs.materials.AddChild(
        Dae_Material(L"M_" + n, DaeOut::MakeURI((L"E_" + n).c_str(), L"", L"")));
    libs.node.AddChild(
        dae_out::instance_geometry(n, L"M_" + n, L"M_S_" + n, dae_ids::kTexCoordSymbol));
  }
  // finished passes Vector3 points, while DaeOut::node_lookat takes P3.
  const auto lookat = [](const std::wstring& id, const std::wstring& camera,
                         const Vector3<double>& eye, const Vector3<double>& target) {
    return DaeOut::node_lookat(id, camera, to_p3(eye), to_p3(target));
  };
  return finished(std::move(root), std::move(libs), extent.Get(), DaeOut::camera, lookat);
}

// ---------------------------------------------------------------------------
// The drawing model

Xml_E parts_tree(const PartsA& partsAry, const std::vector<std::wstring>& comments, bool tex) {
  static constexpr const wchar_t* kTextures[4] = {L"Texture.bmp", L"Texture1.bmp", L"Texture2.bmp",
                                                  L"Texture3.bmp"};
  PartsA turned(partsAry);
  turned.Rotate(P3(kQuarterTurn, 0.0, 0.0));
  turned.Zoom(kToMetres);
  // Works on the turned copy, so the caller's layer names stay. It must run before the loop, since
  // every id is built from the layer name and equal names would give equal ids.
  PartsA_Fnc_SetUniqueLayer(&turned);

  Xml_E root = root_with(DaeOut::asset(), comments);
  Libraries libs;
  Message bar;
  bar.SetBar(std::wstring(L"Export DAE ...    PartsA"), std::int32_t(turned.GetCount()), 0x0000C0u);
  for (std::size_t i = 0; i < turned.PartList().size(); ++i) {
    bar.SetBarInc();
    const Parts1& part = turned.PartList()[i];
    const std::wstring n = part.GetLayer();
    Xml_E geometry(L"geometry");
    geometry.AddAttribute(L"id", n.c_str());
    // The image is added whatever tex says; tex reaches only the mesh and the effect. The four
    // names repeat: the fifth layer (i = 4) gets Texture.bmp again.
    libs.images.AddChild(DaeOut::image(L"I_" + n, kTextures[i % 4]));
    geometry.AddChild(DaeOut::mesh(Parts_ToPolygons(part), n, L"M_S_" + n, tex));
    libs.geometries.AddChild(std::move(geometry));
    libs.effects.AddChild(
        DaeOut::effect(L"E_" + n, tex, L"I_" + n, dae_ids::kTexCoordSymbol, part.GetColor()));
    libs.materials.AddChild(
        Dae_Material(L"M_" + n, DaeOut::MakeURI((L"E_" + n).c_str(), L"", L"")));
    libs.node.AddChild(
        dae_out::instance_geometry(n, L"M_" + n, L"M_S_" + n, dae_ids::kTexCoordSymbol));
  }
  const auto lookat = [](const std::wstring& id, const std::wstring& camera,
                         const Vector3<double>& eye, const Vector3<double>& target) {
    return DaeOut::node_lookat(id, camera, to_p3(eye), to_p3(target));
  };
  // The final true keeps library_images in the document even for a drawing without layers.
  return finished(std::move(root), std::move(libs), extent_of(turned.GetExtent()), DaeOut::camera,
                  lookat, true);
}

}  // namespace

std::wstring to_DAE_comment(const GonsA& gnsa, const std::wstring& outName) {
  std::wstring text;
  for (const std::wstring& line : gons_header(gnsa, outName)) text += line + L"\r\n";
  return text;
}

bool GonsA_ToDAE(const GonsA& gonsAry, const std::wstring& outName) {
  const Xml_E tree = gons_tree(gonsAry, gons_header(gonsAry, outName), &outName);
  return Xml_Out::ExportI(tree, outName.c_str());
}

Xml_E GonsA_ToDAE(const GonsA& gnsa, const std::vector<std::wstring>& cmt_ary_) {
  // Without a save name there is no folder to refer to, so the null pointer leaves texture paths
  // as the parts hold them.
  return gons_tree(gnsa, cmt_ary_.empty() ? gons_header(gnsa, L"") : cmt_ary_, nullptr);
}

int PgonsA_ToDAE(const d3D_PgonsA& pgonsAry, const wchar_t* outName, const wchar_t* searchText) {
  const std::wstring path = outName != nullptr ? outName : L"";
  HeaderRequest header = Header_Request(HeaderRow::PgonsA_ToDAE, kArrayStamp, pgonsAry, path);
  // A null searchText leaves the remark as Header_Request set it.
  if (searchText != nullptr) header.remark = searchText;
  const Xml_E tree = pgons_tree(pgonsAry, Header_CommentLines(header), path);
  return Xml_Out::ExportI(tree, path.c_str()) ? 1 : 0;
}

int PartsA_ToDAE(const PartsA& partsAry, const wchar_t* outName, int tex,
                 const wchar_t* searchText) {
  const std::wstring path = outName != nullptr ? outName : L"";
  HeaderRequest header(HeaderRow::PartsA_ToDAE);
  // Measured before parts_tree turns its copy, so the header gives the drawing's extent in its own
  // axes and units.
  const E6 extent = partsAry.GetExtent();
  header.extentMin = {extent.min.x, extent.min.y, extent.min.z};
  header.extentMax = {extent.max.x, extent.max.y, extent.max.z};
  header.savePath = path;
  if (searchText != nullptr) header.remark = searchText;
  const Xml_E tree = parts_tree(partsAry, Header_CommentLines(header), tex != 0);
  return Xml_Out::ExportI(tree, path.c_str()) ? 1 : 0;
}

int PartsA_Fnc_SetUniqueLayer(PartsA* pa) {
  if (pa == nullptr) return 1;
  // Naming comes before the search for repeats, because a made-up name can equal an existing one.
  // Layers "" and "Parts1_001" first become two of "Parts1_001"; the second pass then renames the
  // later one to "Parts1_001_002".
  for (int i = 0; i < pa->GetCount(); ++i) {
    if ((*pa)[i].GetLayer().empty()) (*pa)[i].SetLayer(L"Parts1_" + PartNumber3(i + 1));
  }
  UniqueNames names;
  for (int j = 0; j < pa->GetCount(); ++j) {
    const std::wstring name = (*pa)[j].GetLayer();
    const std::wstring unique = names.Take(name, j + 1);
    if (unique != name) (*pa)[j].SetLayer(unique);
  }
  return 1;
}
