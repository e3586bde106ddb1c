#include "view/preview_raster.h"

#include "gl_preview.h"
#include "image/q_dib.h"
#include "model/mesh_convert.h"
#include "model/mesh_triangulation.h"
#include "preview_models.h"
#include "settings/profile.h"
#include "view/preview_image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using view_test::box;
using view_test::fine_sphere;
using view_test::gl_preview;
using view_test::preview_eye;
using view_test::scene;
using view_test::within_bound;

// A flat drawing: an L-shaped plate of one concave polygon in z = 0, its
// outline as lines, beside a square of two triangles.
d3D_PgonsA flat_drawing() {
  d3D_Pgons1 plate;
  plate.SetColor(0x2060C0);
  P3A outline;
  for (const P3& p :
       {P3(0, 0, 0), P3(4, 0, 0), P3(4, 1, 0), P3(1, 1, 0), P3(1, 3, 0), P3(0, 3, 0)}) {
    outline.Add(p);
  }
  plate.Add(outline);
  for (int i = 0; i < outline.GetCount(); ++i)
    plate.AddLine(outline[i], outline[(i + 1) % outline.GetCount()]);
  d3D_Pgons1 square;
  square.SetColor(0x40A040);
  for (const auto& corners : {std::vector<P3>{P3(2, 2, 0), P3(3, 2, 0), P3(3, 3, 0)},
                              std::vector<P3>{P3(2, 2, 0), P3(3, 3, 0), P3(2, 3, 0)}}) {
    P3A points;
    for (const P3& p : corners) points.Add(p);
    square.Add(points);
  }
  d3D_PgonsA mesh;
  mesh.Add(plate);
  mesh.Add(square);
  return mesh;
}

// A floor far wider than the scene on it, seen in perspective from just
// above it: it reaches behind the eye, and is clipped there.
d3D_PgonsA floor_and_boxes() {
  d3D_PgonsA mesh = scene();
  d3D_Pgons1 floor;
  floor.SetColor(0xA0A0A0);
  for (const auto& corners : {std::vector<P3>{P3(-50, -50, 0), P3(50, -50, 0), P3(50, 50, 0)},
                              std::vector<P3>{P3(-50, -50, 0), P3(50, 50, 0), P3(-50, 50, 0)}}) {
    P3A points;
    for (const P3& p : corners) points.Add(p);
    floor.Add(points);
  }
  mesh.Add(floor);
  return mesh;
}

// A box textured with a picture of 16 x 16 squares in four colours, which
// shows where each pixel samples it; of a size the texture is scaled from.
class TexturedBox {
 public:
  TexturedBox() {
    std::filesystem::create_directories(m_folder);
    q_DIB picture;
    picture.Create(96, 40);
    const std::uint32_t colours[4] = {0xFFE03020u, 0xFF20C040u, 0xFF3040E0u, 0xFFF0F0F0u};
    for (int y = 0; y < picture.GetHeight(); ++y)
      for (int x = 0; x < picture.GetWidth(); ++x)
        picture.SetPixel(x, y, colours[(x / 16 + 2 * (y / 16)) % 4]);
    const std::filesystem::path file = m_folder / "squares.bmp";
    EXPECT_TRUE(DIB_Save(picture, file.wstring().c_str()));
    d3D_Pgons1 part = box(0x0000FF, P3(0, 0, 0), P3(300, 200, 150));
    part.SetTexture(file.wstring());
    m_mesh.Add(part);
  }
  ~TexturedBox() { std::filesystem::remove_all(m_folder); }
  const d3D_PgonsA& Mesh() const { return m_mesh; }

 private:
  std::filesystem::path m_folder = std::filesystem::temp_directory_path() / "raster_textures";
  d3D_PgonsA m_mesh;
};

Prj eye_on(const d3D_PgonsA& mesh, const P3& offset, char type) {
  return Prj(offset, type, mesh.GetExtent().M());
}

// The preview renderer's pictures stay within the bound of OpenGL's, for
// the previews (parallel, from two directions), and for the pictures a view
// copies (any size, in perspective, clipped where the model reaches behind
// the eye).
TEST(PreviewRasterTest, PicturesStayWithinTheBoundOfOpenGLs) {
  const TexturedBox textured;
  const d3D_PgonsA boxes = scene();
  const d3D_PgonsA sphere = fine_sphere(0x3080F0);
  const d3D_PgonsA flat = flat_drawing();
  const d3D_PgonsA floor = floor_and_boxes();
  const double d = boxes.GetExtent().min.Distance(boxes.GetExtent().max);
  const platform::Rect preview{0, 0, 500, 500};
  struct Case {
    const char* name;
    const d3D_PgonsA& mesh;
    platform::Rect rect;
    Prj prj;
  } cases[] = {
      {"sphere", sphere, preview, preview_eye(sphere)},
      {"boxes and their lines", boxes, preview, preview_eye(boxes)},
      {"boxes seen as a web page's preview", boxes, preview,
       eye_on(boxes, P3(700, -1000, 400).Uni() * (d * 10), 'P')},
      {"textured box", textured.Mesh(), preview, preview_eye(textured.Mesh())},
      {"flat drawing", flat, preview, preview_eye(flat)},
      {"boxes in perspective, wide",
       boxes,
       {0, 0, 320, 180},
       eye_on(boxes, P3(-6, -10, 7) * d, '3')},
      {"sphere in perspective, tall", sphere, {0, 0, 90, 160}, eye_on(sphere, P3(2, -3, 1), '2')},
      {"floor reaching behind the eye",
       floor,
       {0, 0, 240, 180},
       Prj(P3(0, -6, 1.5), '3', P3(2, 2, 1))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const q_DIB gl = gl_preview(c.mesh, c.rect, c.prj);
    const q_DIB drawn = PgonsA_Draw_DIB(c.mesh, c.rect, c.prj);
    EXPECT_GT(view_test::difference(gl, gl).model, std::size_t(c.rect.width() * 4)) << c.name;
    EXPECT_TRUE(within_bound(drawn, gl, view_test::shows_texture(c.mesh))) << c.name;
  }
}

// The mesh split into triangles, without its lines, as a stream holds it.
d3D_PgonsA triangles_only(const d3D_PgonsA& mesh) {
  const d3D_PgonsA split = To_PgonsA(GonsA_Triangulation(To_GonsA(mesh)));
  d3D_PgonsA triangles;
  for (d3D_Pgons1 part : split.PartList()) {
    part.SetLine(Pi2A());
    triangles.Add(part);
  }
  return triangles;
}

// The light the settings give (coloured, and at a place rather than at
// infinity) lights the preview renderer's pictures as OpenGL's.
TEST(PreviewRasterTest, LightOfTheSettingsAsOpenGLs) {
  Profile own(L"");
  const wchar_t* section = L"OpenGL\\981020";
  own.SetFlt(section, L"Light0AmbientR", 0.3);
  own.SetFlt(section, L"Light0DiffuseG", 0.5);
  const d3D_PgonsA sphere = fine_sphere(0x3080F0);
  const d3D_PgonsA boxes = scene();
  for (const double w : {0.0, 1.0}) {
    own.SetFlt(section, L"Light0PositionW", w);
    for (const d3D_PgonsA* mesh : {&sphere, &boxes}) {
      const E6 extent = mesh->GetExtent();
      // Near enough for a light at the eye to fall off across the model.
      const Prj prj(P3(-0.6, -1.0, 0.7) * extent.min.Distance(extent.max), 'P', extent.M());
      const platform::Rect rect{0, 0, 200, 200};
      EXPECT_TRUE(
          within_bound(PgonsA_Draw_DIB(*mesh, rect, prj), gl_preview(*mesh, rect, prj), false))
          << "w " << w;
    }
  }
  own.SetStr(section, nullptr, nullptr);
}

// The triangles of a mesh as a stream that leaves out none: a drawing
// then meets every one.
class EveryTriangle : public view_test::MeshTriangles {
 public:
  using MeshTriangles::MeshTriangles;
  bool ForEachSeenBatch(const TriangleSieve&,
                        const std::function<void(const TriangleBatch&)>& take) override {
    return ForEachBatch(take);
  }
};

// The renderer leaves out before lighting them only the triangles it would
// fill no pixel of: a picture of all is the same, sub-pixel triangles,
// corners behind the eye and all.
TEST(PreviewRasterTest, LeavingOutUnseenTrianglesKeepsThePicture) {
  const d3D_PgonsA sphere = fine_sphere(0x40C080);
  const d3D_PgonsA floor = triangles_only(floor_and_boxes());
  struct Case {
    const char* name;
    const d3D_PgonsA& mesh;
    Eye eye;
  } cases[] = {
      {"sphere, parallel", sphere, Eye(P3(-6, -10, 7), 'P', P3())},
      {"sphere, perspective", sphere, Eye(P3(-6, -10, 7), '3', P3())},
      {"floor behind the eye", floor, Eye(P3(0, -6, 1.5), '3', P3(2, 2, 1))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const E6 extent = c.mesh.GetExtent();
    const auto picture = [&](const std::function<bool(PreviewRaster&)>& draw) {
      PreviewRaster raster(200, 150, c.eye, extent, 0x000000, 0.0f);
      EXPECT_TRUE(draw(raster));
      return raster.TakePicture();
    };
    EveryTriangle every(c.mesh);
    const q_DIB all = picture([&](PreviewRaster& r) { return r.DrawStream(every); });
    const q_DIB sieved = picture([&](PreviewRaster& r) {
      r.DrawMesh(c.mesh);
      return true;
    });
    std::size_t opaque = 0, differing = 0;
    for (std::size_t i = 0; i < all.Pixels().size(); ++i) {
      opaque += (all.Pixels()[i] >> 24) != 0 ? 1 : 0;
      differing += all.Pixels()[i] != sieved.Pixels()[i] ? 1 : 0;
    }
    EXPECT_GT(opaque, 500u);
    EXPECT_EQ(differing, 0u);
  }
}

// A large face drawn over and over, in other colours too, draws as once;
// met again nearer, it is drawn again there.
TEST(PreviewRasterTest, AFaceDrawnAgainDrawsAsOnceUnlessNearer) {
  const auto part = [](std::uint32_t colour, double z, int times) {
    d3D_Pgons1 face;
    face.SetColor(colour);
    for (int i = 0; i < times; ++i) {
      P3A points;
      for (const P3& p : {P3(0, 0, z), P3(4, 0, z), P3(0, 3, z)}) points.Add(p);
      face.Add(points);
    }
    return face;
  };
  const auto picture = [](std::initializer_list<d3D_Pgons1> parts) {
    d3D_PgonsA mesh;
    for (const d3D_Pgons1& p : parts) mesh.Add(p);
    mesh = triangles_only(mesh);
    PreviewRaster raster(200, 150, Eye(P3(0, 0, 10), 'P', P3()), E6(P3(0, 0, 0), P3(4, 3, 1)),
                         0x000000, 0.0f);
    raster.DrawMesh(mesh);
    const q_DIB drawn = raster.TakePicture();
    return std::vector<std::uint32_t>(drawn.Pixels().begin(), drawn.Pixels().end());
  };
  const auto once = picture({part(0x2060C0, 0, 1)});
  EXPECT_TRUE(once == picture({part(0x2060C0, 0, 40), part(0x40A040, 0, 3)}));
  const auto nearer = picture({part(0x40A040, 1, 1)});
  EXPECT_FALSE(once == nearer);
  EXPECT_TRUE(nearer == picture({part(0x2060C0, 0, 5), part(0x40A040, 1, 2)}));
}

// Corners of no number, of infinity or far beyond any picture (a hostile
// file's) are met without a fault: the picture is made, and a triangle of
// such corners drawn where it is a triangle at all.
TEST(PreviewRasterTest, CornersBeyondAnyPictureAreMetWithoutAFault) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<std::vector<P3>> corners = {
      {P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 1)},
      {P3(nan, 0, 0), P3(1, 0, 0), P3(0, 1, 0)},
      {P3(inf, 0, 0), P3(1, 0, 0), P3(0, 1, 0)},
      {P3(-inf, inf, 0), P3(1, nan, 0), P3(0, 1, inf)},
      {P3(1e300, 0, 0), P3(0, 1e300, 0), P3(0, 0, -1e300)},
      {P3(1e9, -1e9, 0), P3(1, 0, 1e9), P3(0, 1, 0)}};
  for (const std::size_t bad : {std::size_t(1), corners.size()}) {
    d3D_Pgons1 part;
    for (std::size_t t = 0; t < bad; ++t) {
      P3A points;
      for (const P3& p : corners[t]) points.Add(p);
      part.Add(points);
      part.AddLine(corners[t][0], corners[t][1]);
    }
    d3D_PgonsA mesh;
    mesh.Add(part);
    for (const char type : {'P', '3'}) {
      const Eye eye(P3(-6, -10, 7), type, P3(0.5, 0.5, 0.5));
      PreviewRaster raster(120, 90, eye, E6(P3(0, 0, 0), P3(1, 1, 1)), 0x000000, 0.0f);
      raster.DrawMesh(mesh);
      const q_DIB picture = raster.TakePicture();
      ASSERT_EQ(picture.GetWidth(), 120);
      std::size_t drawn = 0;
      for (const std::uint32_t pixel : picture.Pixels()) drawn += (pixel >> 24) != 0 ? 1 : 0;
      EXPECT_GT(drawn, 100u) << type;
    }
    // Seen whole, as a preview sees them.
    EXPECT_EQ(PgonsA_ThumbnailPicture(mesh).GetWidth(), 500);
  }
}

// Sizes beyond the renderer's are refused with the reason, and draw
// nothing.
TEST(PreviewRasterTest, RefusedSizesDrawNothing) {
  const d3D_PgonsA boxes = scene();
  for (const auto& [width, height] :
       {std::pair{0, 10}, std::pair{10, -1}, std::pair{PreviewRaster::kLargestSide + 1, 1}}) {
    PreviewRaster raster(width, height, preview_eye(boxes).GetEye(), boxes.GetExtent(), 0, 0.0f);
    EXPECT_FALSE(raster.Ready());
    EXPECT_NE(raster.Failure().find(L"outside 1 to 16384"), std::wstring::npos);
    raster.DrawMesh(boxes);
    EXPECT_TRUE(raster.TakePicture().IsEmpty());
  }
}

}  // namespace
