/*
 * Draws small models through the OpenGL drawing, the preview renderer and the triangle streams,
 * and checks that different ways to one picture agree. Many tests pair a plain reference, such as
 * a mesh held in arrays, with a route that leaves triangles out, streams them or draws on another
 * thread, and then compare pixels or triangles exactly. Pixel counts beside such comparisons keep
 * two blank pictures from passing as equal. Renderings on one thread share an OpenGL context, so
 * tests put changed state back. The last group writes preview files into a temporary folder and
 * checks their content, time and rights.
 */
#include "view/preview_image.h"

#include "draw2d/metafile_image.h"
#include "foundation/file_ops_older.h"
#include "gl_test_support.h"
#include "image/image.h"
#include "image/image_alpha.h"
#include "model/gons_triangle_stream.h"
#include "model/mesh_convert.h"
#include "model/mesh_triangulation.h"
#include "model/triangle_stream.h"
#include "model/vector_mesh_ops.h"
#include "platform/emf_player.h"
#include "platform/raster_dc.h"
#include "preview_models.h"
#include "view/pgons_gl_draw.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <span>
#include <thread>
#include <vector>

namespace {

using view_test::box;
using view_test::corner_arrays;
using view_test::fine_sphere;
using view_test::MeshTriangles;
using view_test::near_colour;
using view_test::preview_eye;
using view_test::scene;

// Small enough to compare pixel by pixel. Its middle, pixel (60, 45), is where the textured box is
// sampled.
const platform::Rect kRect{0, 0, 120, 90};

// Counts the pixels with an alpha of exactly 255. On a background cleared to alpha 0 this is the
// area the model covers, so it tells a real picture from a blank one.
std::size_t count_opaque(const q_DIB& picture) {
  std::size_t opaque = 0;
  for (const std::uint32_t pixel : picture.Pixels()) opaque += (pixel >> 24) == 255 ? 1 : 0;
  return opaque;
}

TEST(PgonsDrawTest, PartColoursAreKeptOffBlackAndWhite) {
  // The red of ref is in its low byte. A colour is changed as a whole, not channel by channel:
  // 0x100000 has a single channel of 16/255, about 0.06, and becomes the 0.2 grey, while pure red
  // keeps its two zeros because its third channel is bright.
  struct Case {
    std::uint32_t ref;
    float want[3];
  } cases[] = {{0x000000, {0.2f, 0.2f, 0.2f}},
               {0xFFFFFF, {0.8f, 0.8f, 0.8f}},
               {0x0000FF, {1.0f, 0.0f, 0.0f}},
               {0x100000, {0.2f, 0.2f, 0.2f}},
               {0x808080, {128 / 255.0f, 128 / 255.0f, 128 / 255.0f}}};
  for (const Case& c : cases) {
    float rgb[3];
    PgonsA_PartColour(c.ref, rgb);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(rgb[i], c.want[i]) << std::hex << c.ref;
  }
}

TEST(PgonsDrawTest, OnePassOverATransparentClearGivesTheTwoPassPicture) {
  const d3D_PgonsA mesh = scene();
  const Prj prj = preview_eye(mesh);
  // The two-pass reference: the same view over two backgrounds. Where both pictures agree the
  // model covers the pixel; where they differ the background shows through.
  const q_DIB grey = PgonsA_Draw_DC(mesh, kRect, prj, 0x808080);
  const q_DIB white = PgonsA_Draw_DC(mesh, kRect, prj, 0xFFFFFF);
  const q_DIB alpha = PgonsA_Draw_DIB(mesh, kRect, prj);
  ASSERT_EQ(alpha.GetWidth(), 120);
  ASSERT_EQ(alpha.GetHeight(), 90);
  ASSERT_EQ(grey.GetPixelCount(), alpha.GetPixelCount());
  std::size_t model = 0;
  for (std::size_t i = 0; i < grey.Pixels().size(); ++i) {
    const std::uint32_t g = grey.Pixels()[i];
    // An agreed pixel becomes opaque in its colour and any other becomes 0, fully transparent. The
    // single pass has to give these very values, with no tolerance.
    const std::uint32_t two = g == white.Pixels()[i] ? (g | 0xFF000000u) : 0u;
    ASSERT_EQ(alpha.Pixels()[i], two) << "pixel " << i;
    model += two != 0 ? 1 : 0;
  }
  // The model covers part of the picture, not all of it.
  EXPECT_GT(model, 1000u);
  // Less than half of the 10800 pixels, so both outcomes of the comparison above are exercised
  // many times.
  EXPECT_LT(model, 120u * 90u / 2);
  // A height below 1 takes the width.
  EXPECT_EQ(PgonsA_Draw_DIB(mesh, {0, 0, 40, 0}, prj).GetHeight(), 40);
  // A picture wider than the renderer draws (16384, the side of the OpenGL
  // framebuffers it stands in for) gives none at all.
  EXPECT_TRUE(PgonsA_Draw_DIB(mesh, {0, 0, 19999, 1}, prj).IsEmpty());
}

TEST(PgonsDrawTest, PolygonsAreSplitIntoTheTrianglesTheyCover) {
  // Quadrilaterals drawn in the full mode give the picture of the same
  // boxes made of triangles.
  const d3D_PgonsA quads = scene();
  const d3D_PgonsA triangles = To_PgonsA(GonsA_Triangulation(To_GonsA(quads)));
  // Makes sure that the split took place; otherwise the test would compare quadrilaterals with
  // themselves.
  ASSERT_EQ(triangles.PartList()[0].Polys()[0].GetCount(), 3);
  const Prj prj = preview_eye(quads);
  const q_DIB a = PgonsA_Draw_DIB(quads, kRect, prj);
  const q_DIB b = PgonsA_Draw_DIB(triangles, kRect, prj);
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.Pixels().size(); ++i) {
    // A channel may differ a little, by the tolerance of 2, before the pixel counts as differing.
    differing += near_colour(a.Pixels()[i], view_test::channels(b.Pixels()[i]), 2) ? 0 : 1;
  }
  // Diagonals of the split may fall on other pixels along their edges.
  EXPECT_LT(differing, 40u);
}

TEST(PgonsDrawTest, DraggingDrawsEightPolygonsAPartOnceTheCursorMoved) {
  // Two parts of twelve separate triangles in a row, seen from above.
  d3D_PgonsA mesh;
  // The triangles are one unit wide and start two units apart, and the rows are four apart. None
  // overlaps another, so the opaque area grows in step with the number of triangles drawn.
  for (int row = 0; row < 2; ++row) {
    d3D_Pgons1 part;
    part.SetColor(0x00FFFF);
    for (int i = 0; i < 12; ++i) {
      P3A points;
      points.Add(P3(i * 2.0, row * 4.0, 0));
      points.Add(P3(i * 2.0 + 1, row * 4.0, 0));
      points.Add(P3(i * 2.0 + 0.5, row * 4.0 + 1, 0));
      part.Add(points);
    }
    mesh.Add(part);
  }
  const E6 extent = mesh.GetExtent();
  const Eye eye(P3(0, 0, 50), 'P', extent.M());
  const Prj prj(eye);
  // Both pictures share the mesh, eye and size; the cursor reader is the one difference between
  // them.
  const auto drawn = [&](const CursorReader& cursor) {
    return view_test::render(240, 240, [&](OpGL& gl) {
      gl.ClearBack(0x000000, 0.0f);
      gl.Projection(eye, extent, {0, 0, 240, 240}, 1.0);
      gl.LookAt(eye, extent);
      PgonsA_Draw(mesh, &gl, prj, 1, cursor);
    });
  };
  // An empty reader stands for no cursor to watch, which gives the complete picture to measure
  // against.
  const q_DIB still = drawn({});
  int calls = 0;
  // The first two readings return 0 and later ones 5, so the move shows up only after the first
  // part has been started. That leaves 12 + 8 = 20 of the 24 triangles.
  const q_DIB moving = drawn([&] { return Pi2(calls++ < 2 ? 0 : 5, 0); });
  // The first part is whole; the second shows eight of its twelve.
  const std::size_t whole = count_opaque(still);
  const std::size_t cut = count_opaque(moving);
  // The tolerance of 0.03 is below one triangle's share, 1/24 or about 0.042, so one triangle more
  // or fewer fails.
  EXPECT_NEAR(double(cut) / double(whole), 20.0 / 24.0, 0.03);
}

TEST(PgonsDrawTest, TexturedPartsShowTheirPictureAndMissingOnesTheirColour) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "textures";
  std::filesystem::create_directories(folder);
  const std::filesystem::path green = folder / "green.bmp";
  q_DIB picture;
  picture.Create(16, 16);
  for (std::uint32_t& pixel : picture.Pixels()) pixel = 0xFF00FF00u;
  ASSERT_TRUE(DIB_Save(picture, green.wstring().c_str()));

  struct Case {
    std::wstring texture;
    bool green;
  } cases[] = {{green.wstring(), true},
               {(folder / "missing.bmp").wstring(), false},
               {folder.wstring(), false}};
  // The last case names a folder: a path that exists but holds no picture has to fall back on the
  // part's colour, just as a missing file does.
  for (const Case& c : cases) {
    d3D_PgonsA mesh;
    d3D_Pgons1 part = box(0x0000FF, P3(0, 0, 0), P3(2, 2, 2));
    part.SetTexture(c.texture);
    mesh.Add(part);
    const q_DIB drawn = PgonsA_Draw_DIB(mesh, kRect, preview_eye(mesh));
    // The box fills the middle of the picture, so this pixel shows its surface and not the
    // background.
    const view_test::Rgba middle = view_test::channels(drawn.GetPixel(60, 45));
    EXPECT_EQ(middle.a, 255);
    if (c.green) {
      EXPECT_GT(middle.g, 100);
      // The picture is pure green and the part red, so hardly any red may be left once the texture
      // is used.
      EXPECT_LT(middle.r, 10);
    } else {
      EXPECT_GT(middle.r, 100);
      // Lighting may add some green to the red surface, so green is held below half the red plus
      // 10 and not to zero.
      EXPECT_LT(middle.g, middle.r / 2 + 10);
    }
  }
  std::filesystem::remove_all(folder);
}

// A rendering of kRect's size seen through eye and lit from it, the rest
// of the state and the drawing the callback's.
q_DIB lit_rendering(const Eye& eye, const E6& extent, const std::function<void(OpGL&)>& draw) {
  // The callback runs last, with view and light in place. It may still change the OpenGL state,
  // but nothing here puts that back: the caller does so after the rendering.
  return view_test::render(kRect.width(), kRect.height(), [&](OpGL& gl) {
    gl.ClearBack(0x000000, 0.0f);
    gl.Projection(eye, extent, kRect, 1.0);
    gl.LookAt(eye, extent);
    gl.BaseLight(&eye.eye);
    draw(gl);
  });
}

void expect_same_pixels(const q_DIB& a, const q_DIB& b, const std::string& label) {
  // The loop below indexes b by a's size, so the sizes must agree first. A failed ASSERT leaves
  // only this helper; the calling test runs on.
  ASSERT_EQ(a.GetWidth(), b.GetWidth()) << label;
  ASSERT_EQ(a.GetHeight(), b.GetHeight()) << label;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.Pixels().size(); ++i) {
    differing += a.Pixels()[i] != b.Pixels()[i] ? 1 : 0;
  }
  EXPECT_EQ(differing, 0u) << label;
}

TEST(PgonsDrawTest, StreamedTrianglesGiveTheMeshsPicture) {
  // The boxes in triangles, without their lines, which a stream has not.
  const d3D_PgonsA triangles = To_PgonsA(GonsA_Triangulation(To_GonsA(scene())));
  d3D_PgonsA boxes;
  // Each part is taken by value, since its lines are removed before it goes into the new mesh.
  for (d3D_Pgons1 part : triangles.PartList()) {
    part.SetLine(Pi2A());
    boxes.Add(part);
  }
  const d3D_PgonsA scenes[] = {boxes, fine_sphere(0x3080F0)};
  for (const d3D_PgonsA& mesh : scenes) {
    MeshTriangles stream(mesh);
    const q_DIB streamed = TriangleStream_ThumbnailPicture(stream);
    // Two blank pictures would also be equal, so the streamed one must show a fair amount of
    // model.
    EXPECT_GT(count_opaque(streamed), 1000u);
    expect_same_pixels(streamed, PgonsA_ThumbnailPicture(mesh), "preview");
  }
}

// The part without its normals, as a reader leaves a file that has none.
Gons1 without_normals(Gons1 part) {
  // The part is the function's own copy, so the caller's mesh keeps its normals. In a corner, x
  // numbers the position and y the normal, with -1 for none; all corners are cleared so that none
  // refers to the list emptied below.
  PolyList polys = part.TakePoly();
  for (auto& poly : polys)
    for (Vector3<std::int32_t>& corner : poly) corner.y = -1;
  part.SetPoly(std::move(polys));
  part.SetNormal(std::vector<Vector3<double>>());
  return part;
}

// Vector meshes a preview streams: the sphere with its smooth normals and
// without normals, and boxes of triangles in their colours, one part with
// normals, the rest smoothed as read.
struct StreamedModels {
  GonsA sphere = To_GonsA(fine_sphere(0x3080F0));
  GonsA bare;
  GonsA boxes;
  // The members are initialised in the order they are declared, so sphere is filled by the time
  // this body reads its first part.
  StreamedModels() {
    bare.push_back(without_normals(sphere[0]));
    const d3D_PgonsA triangles = To_PgonsA(GonsA_Triangulation(To_GonsA(scene())));
    for (d3D_Pgons1 part : triangles.PartList()) {
      part.SetLine(Pi2A());
      // boxes is empty only for the first part, which therefore keeps its normals; the later ones
      // lose theirs. One model thus mixes both kinds.
      boxes.push_back(boxes.empty() ? To_Gons1(part) : without_normals(To_Gons1(part)));
    }
  }
};

TEST(PgonsDrawTest, VectorMeshStreamGivesTheArrayMeshsPicture) {
  const StreamedModels models;
  const GonsA& sphere = models.sphere;
  const GonsA& boxes = models.boxes;
  const std::pair<const char*, const GonsA*> cases[] = {
      {"smooth normals", &sphere}, {"no normals", &models.bare}, {"coloured parts", &boxes}};
  for (const auto& [label, model] : cases) {
    // Fits is asked before a stream is made: it tells whether the stream can stand in for the
    // array mesh on this model.
    ASSERT_TRUE(GonsA_TriangleStream::Fits(*model)) << label;
    GonsA_TriangleStream stream(*model);
    // The reference gets its missing normals worked out beforehand, while the stream receives the
    // model as it is. Equal pixels therefore need the same smoothing on both routes.
    const d3D_PgonsA array = To_PgonsA(GonsA_CalcNormal(*model, false));
    EXPECT_EQ(stream.GetExtent(), array.GetExtent()) << label;
    const q_DIB streamed = TriangleStream_ThumbnailPicture(stream);
    EXPECT_GT(count_opaque(streamed), 1000u) << label;
    expect_same_pixels(streamed, PgonsA_ThumbnailPicture(array), label);
  }
  // What the stream cannot draw as the array mesh does is left to it.
  GonsA textured = sphere;
  textured[0].SetTexture(L"wood.png");
  GonsA lined = boxes;
  lined[0].SetLine({{0, 1}});
  // The parts here are still quadrilaterals, which have not been split into triangles.
  GonsA polygons = To_GonsA(scene());
  // A corner past the positions, in the last of many triangles.
  GonsA stray = sphere;
  PolyList polys = stray[0].TakePoly();
  // Positions are numbered from 0, so their count is the first number past the end. It sits in the
  // last triangle, where a check that looked at only the first ones would miss it.
  polys.back()[2].x = std::int32_t(stray[0].Positions().size());
  stray[0].SetPoly(std::move(polys));
  for (const GonsA* model : {&textured, &lined, &polygons, &stray})
    EXPECT_FALSE(GonsA_TriangleStream::Fits(*model));
}

// Drops the triangles turned clockwise in x, y and those wholly left of
// x = 0; corners below z = -0.5 it cannot place.
class TestSieve : public TriangleSieve {
 public:
  // An empty Place leaves known false, which marks the corner as one that cannot be placed.
  Place Locate(const float* xyz) const override {
    if (xyz[2] < -0.5f) return {};
    return {xyz[0], xyz[1], true};
  }
  bool Drops(const Place* c) const override {
    // Comes first because the coordinates of an unplaced corner mean nothing. One such corner is
    // enough to keep the triangle, since it cannot be shown to be unseen.
    for (int i = 0; i < 3; ++i)
      if (!c[i].known) return false;
    // Positive for a counter-clockwise turn: (0,0), (1,0), (0,1) gives 1 * 1 - 0 * 0 = 1 and
    // stays, while swapping the last two corners gives -1 and drops it. An area of 0 is kept, and
    // so is a triangle with a corner exactly at x = 0.
    const double twiceArea =
        (c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[2].x - c[0].x) * (c[1].y - c[0].y);
    return twiceArea < 0 || (c[0].x < 0 && c[1].x < 0 && c[2].x < 0);
  }
};

// Each triangle handed over: its colour, and its corners' coordinates.
struct HandedTriangles {
  std::vector<std::uint32_t> colours;
  std::vector<float> positions;
  std::vector<float> normals;
  // The callback holds a pointer to this object, which must outlive its use. It copies out of each
  // batch and appends, so several streams can be gathered one after another.
  std::function<void(const TriangleBatch&)> Taker() {
    return [this](const TriangleBatch& batch) {
      // A triangle has three corners of three floats, so 18 floats add the colour twice. With one
      // colour a triangle, the result does not depend on how the triangles were cut into batches.
      colours.insert(colours.end(), batch.positions.size() / 9, batch.color);
      positions.insert(positions.end(), batch.positions.begin(), batch.positions.end());
      normals.insert(normals.end(), batch.normals.begin(), batch.normals.end());
    };
  }
};

// Vectors compare element by element, so the triangles must be equal to the last bit of value and
// also come in the same order.
void expect_same_triangles(const HandedTriangles& a, const HandedTriangles& b) {
  EXPECT_EQ(a.colours, b.colours);
  EXPECT_EQ(a.positions, b.positions);
  EXPECT_EQ(a.normals, b.normals);
}

TEST(PgonsDrawTest, VectorMeshSievedOnceAPositionKeepsWhatEachBatchSievedKeeps) {
  const StreamedModels streamed;
  const TestSieve sieve;
  for (const GonsA* model : {&streamed.sphere, &streamed.bare, &streamed.boxes}) {
    GonsA_TriangleStream stream(*model);
    HandedTriangles all, placedOnce, batchwise;
    stream.ForEachBatch(all.Taker());
    ASSERT_TRUE(stream.ForEachSeenBatch(sieve, placedOnce.Taker()));
    // Naming the base class bypasses the stream's own override and runs the general version, which
    // serves as the reference.
    ASSERT_TRUE(stream.TriangleStream::ForEachSeenBatch(sieve, batchwise.Taker()));
    EXPECT_GT(placedOnce.colours.size(), 0u);
    // The sieve must drop some triangles but not all, or the comparison would say nothing about
    // sieving.
    EXPECT_LT(placedOnce.colours.size(), all.colours.size());
    expect_same_triangles(placedOnce, batchwise);
  }
}

// A model of many parts, prepared several at once, hands over the
// triangles each part hands over alone, in the parts' order, with a sieve
// and without: large parts and small ones, with normals and without.
TEST(PgonsDrawTest, VectorMeshOfManyPartsHandsEachAsAlone) {
  const StreamedModels streamed;
  GonsA many;
  for (std::uint32_t copy = 0; copy < 3; ++copy) {
    for (const GonsA* model : {&streamed.sphere, &streamed.bare, &streamed.boxes})
      for (const Gons1& part : *model) {
        many.push_back(part);
        // Gives each copy of a part its own colour, such as 0x3080F0, 0x3080F1 and 0x3080F2.
        // Copies handed over in the wrong order then show up in the colours, though their shapes
        // are the same.
        many.back().SetColor(part.GetColor() + copy);
      }
  }
  const TestSieve sieve;
  HandedTriangles together, sievedTogether, alone, sievedAlone;
  // One stream is walked twice, first without the sieve and then with it, so the first walk must
  // leave the model ready for another.
  GonsA_TriangleStream stream(many);
  ASSERT_TRUE(stream.ForEachBatch(together.Taker()));
  ASSERT_TRUE(stream.ForEachSeenBatch(sieve, sievedTogether.Taker()));
  // Both collectors live outside the loop and are appended to part by part, which builds the order
  // that the combined stream has to match.
  for (const Gons1& part : many) {
    GonsA one;
    one.push_back(part);
    GonsA_TriangleStream single(one);
    ASSERT_TRUE(single.ForEachBatch(alone.Taker()));
    ASSERT_TRUE(single.ForEachSeenBatch(sieve, sievedAlone.Taker()));
  }
  EXPECT_GT(sievedTogether.colours.size(), 0u);
  EXPECT_LT(sievedTogether.colours.size(), together.colours.size());
  expect_same_triangles(together, alone);
  expect_same_triangles(sievedTogether, sievedAlone);
}

// The preview given to draw beside is drawn on another thread, the same
// picture as the caller's own; once. Where no thread was meant, the caller
// is told to draw itself.
TEST(PgonsDrawTest, PreviewDrawnBesideOnAnotherThread) {
  const GonsA sphere = To_GonsA(fine_sphere(0x3080F0));
  GonsA_TriangleStream here(sphere);
  // Drawn first on this thread, before any other is involved, as the picture to compare with.
  const q_DIB expected = TriangleStream_ThumbnailPicture(here);
  q_DIB picture;
  std::thread::id drawnOn;
  {
    PreviewRendering rendering(true);
    EXPECT_TRUE(rendering.Beside());
    // The lambda refers to locals of this test from the other thread. They are declared outside
    // the block and so outlive the rendering object.
    const bool given = rendering.DrawBeside([&] {
      drawnOn = std::this_thread::get_id();
      GonsA_TriangleStream stream(sphere);
      picture = TriangleStream_ThumbnailPicture(stream);
    });
    ASSERT_TRUE(given);
    // Handing over one drawing uses up the offer: Beside turns false, and a second drawing is
    // refused.
    EXPECT_FALSE(rendering.Beside());
    EXPECT_FALSE(rendering.DrawBeside([] {}));
    // picture and drawnOn are written by the other thread, so they may be read only after this
    // wait.
    rendering.Wait();
  }
  // A default id belongs to no thread, so this holds only if the drawing was really run.
  EXPECT_NE(drawnOn, std::thread::id());
  EXPECT_NE(drawnOn, std::this_thread::get_id());
  EXPECT_GT(count_opaque(picture), 1000u);
  expect_same_pixels(picture, expected, "drawn beside");

  PreviewRendering none(false);
  bool ran = false;
  EXPECT_FALSE(none.Beside());
  EXPECT_FALSE(none.DrawBeside([&] { ran = true; }));
  none.Wait();
  EXPECT_FALSE(ran);
}

// Triangles the driver would draw nothing of (turned away, or between pixel
// centres) are left out before it sees them: the picture is exactly the one
// of every triangle handed over, whatever the culling, winding, outlining
// and projection.
TEST(PgonsDrawTest, LeavingOutUnseenTrianglesKeepsThePicture) {
  const d3D_PgonsA mesh = fine_sphere(0x40C080);
  const d3D_Pgons1& part = mesh.PartList()[0];
  std::vector<float> positions, normals;
  corner_arrays(part, &positions, &normals);
  const E6 extent = mesh.GetExtent();
  struct Case {
    const char* name;
    char eyeType;
    // Run after the view is set up. Each state changes which triangles draw nothing: with front
    // faces culled, those turned away are the ones to show, and with outlines a triangle that
    // holds no pixel centre may still mark pixels along its edges.
    std::function<void()> state;
  } cases[] = {
      {"back faces culled", 'P', [] { glEnable(GL_CULL_FACE); }},
      {"front faces culled", 'P', [] { glEnable(GL_CULL_FACE), glCullFace(GL_FRONT); }},
      {"clockwise front", 'P', [] { glEnable(GL_CULL_FACE), glFrontFace(GL_CW); }},
      {"no culling", 'P', [] {}},
      {"outlines", 'P', [] { glEnable(GL_CULL_FACE), glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); }},
      {"perspective", '3', [] { glEnable(GL_CULL_FACE); }},
  };
  for (const Case& c : cases) {
    // The direction (-6, -10, 7) has a length of about 13.6 and is scaled by the extent's
    // diagonal, so the eye stands well outside the sphere whatever its size.
    const Eye eye(P3(-6, -10, 7) * extent.min.Distance(extent.max), c.eyeType, extent.M());
    const auto picture = [&](bool all) {
      return lit_rendering(eye, extent, [&](OpGL& gl) {
        glShadeModel(GL_SMOOTH);
        c.state();
        // The normal drawing is free to leave triangles out. The other branch passes the complete
        // arrays straight to the driver and is the reference.
        if (!all) {
          PgonsA_Draw(mesh, &gl, Prj(eye), 0);
          return;
        }
        float rgb[3];
        PgonsA_PartColour(part.GetColor(), rgb);
        // Uses the colour rule of the normal drawing, so that a difference between the pictures
        // can come only from the triangles left out.
        gl.Material(rgb[0], rgb[1], rgb[2], 1.0f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, positions.data());
        glNormalPointer(GL_FLOAT, 0, normals.data());
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(positions.size() / 3));
        // The client arrays point into vectors local to this test, and the context is used again
        // after it, so they are switched off.
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
      });
    };
    const q_DIB all = picture(true);
    const q_DIB left = picture(false);
    // The thread's context is shared by every rendering: its state goes
    // back as it was.
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    EXPECT_GT(count_opaque(all), 500u) << c.name;
    expect_same_pixels(left, all, c.name);
  }
}

// A corner numbering no position is drawn at the origin, left out or not:
// the same picture as with a position there.
TEST(PgonsDrawTest, ACornerOfNoPositionIsSievedAtTheOrigin) {
  const d3D_PgonsA whole = fine_sphere(0x40C080);
  const d3D_Pgons1& sphere = whole.PartList()[0];
  const int count = sphere.Positions().GetCount();
  std::vector<Pi3A> broken = sphere.Polys();
  std::vector<Pi3A> explicitly = broken;
  // Numbers below zero and past the end, in triangles far apart. The sphere must have more than
  // 20000 triangles for the last entry to exist.
  const std::pair<std::size_t, int> bad[] = {{10, -1}, {9000, count + 7}, {20000, -5}};
  for (const auto& [face, number] : bad) {
    Pi3 corner = broken[face][0];
    corner.x = number;
    broken[face].SetAt(0, corner);
    // In the reference mesh the same corner gets the number count, which is valid there because
    // one position is added below.
    corner.x = count;
    explicitly[face].SetAt(0, corner);
  }
  P3A positions = sphere.Positions();
  // The added point is the origin. It lands behind the existing positions, at number count, so no
  // other corner changes its meaning.
  positions.Add(P3());
  const auto mesh_of = [&](const P3A& points, const std::vector<Pi3A>& polys) {
    d3D_Pgons1 part;
    part.SetColor(sphere.GetColor());
    part.SetPosition(points);
    // Both meshes keep the same normals, so they differ in where the bad corners lie and not in
    // their shading.
    part.SetNormal(sphere.Normals());
    part.SetPoly(polys);
    d3D_PgonsA mesh;
    mesh.Add(part);
    return mesh;
  };
  const d3D_PgonsA withBad = mesh_of(sphere.Positions(), broken);
  const d3D_PgonsA withOrigin = mesh_of(positions, explicitly);
  // The view is built from the reference mesh and used for both, so the pictures do not differ
  // through their framing.
  const E6 extent = withOrigin.GetExtent();
  const Eye eye(P3(-6, -10, 7) * extent.min.Distance(extent.max), 'P', extent.M());
  const auto picture = [&](const d3D_PgonsA& mesh) {
    return lit_rendering(eye, extent, [&](OpGL& gl) {
      glShadeModel(GL_SMOOTH);
      glEnable(GL_CULL_FACE);
      PgonsA_Draw(mesh, &gl, Prj(eye), 0);
    });
  };
  const q_DIB expected = picture(withOrigin);
  // The lambda leaves culling on in the shared context, so it is switched off after each of the
  // two renderings.
  glDisable(GL_CULL_FACE);
  EXPECT_GT(count_opaque(expected), 500u);
  const q_DIB drawn = picture(withBad);
  glDisable(GL_CULL_FACE);
  expect_same_pixels(drawn, expected, "corners of no position");
  // The preview renderer's own sieve reads the origin for them too.
  const Prj prj(eye);
  const q_DIB preview = PgonsA_Draw_DIB(withOrigin, kRect, prj);
  EXPECT_GT(count_opaque(preview), 500u);
  expect_same_pixels(PgonsA_Draw_DIB(withBad, kRect, prj), preview, "preview");
}

// Selection reports a triangle that draws no pixel: none is left out there.
TEST(PgonsDrawTest, SelectionStillMeetsTrianglesBetweenPixelCentres) {
  d3D_Pgons1 part;
  P3A corners;
  // The triangle is 0.02 units wide in an extent of 100, drawn in a picture 90 pixels high: a
  // small fraction of a pixel.
  for (const P3& p : {P3(50.01, 50.01, 0), P3(50.03, 50.01, 0), P3(50.02, 50.03, 0)})
    corners.Add(p);
  part.Add(corners);
  d3D_PgonsA mesh;
  mesh.Add(part);
  const E6 extent(P3(0, 0, 0), P3(100, 100, 1));
  const Eye eye(P3(0, 0, 50), 'P', extent.M());
  GLint hits = 0;
  view_test::render(kRect.width(), kRect.height(), [&](OpGL& gl) {
    gl.ClearBack(0x000000, 0.0f);
    gl.Projection(eye, extent, kRect, 1.0);
    gl.LookAt(eye, extent);
    GLuint names[16];
    // OpenGL needs the buffer before selection mode is entered, and it ignores the name calls
    // outside that mode, so this order matters.
    glSelectBuffer(16, names);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(7);
    PgonsA_Draw(mesh, &gl, Prj(eye), 0);
    // Leaving selection mode returns the number of hit records, so the count has to be taken here.
    hits = glRenderMode(GL_RENDER);
  });
  EXPECT_EQ(hits, 1);
}

// Gives each test a temporary folder with a source file in it, and removes the folder afterwards
// even when the test failed or was skipped.
class PreviewFileTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / "previews";
    std::filesystem::create_directories(folder_);
    source_ = folder_ / "model.stl";
    std::ofstream(source_) << "solid\n";
    // The source is dated 50 hours back, so a preview that merely kept its own time of writing
    // could not match it.
    std::filesystem::last_write_time(
        source_, std::filesystem::file_time_type::clock::now() - std::chrono::hours(50));
  }
  void TearDown() override {
    // Tests take rights away from files and folders. They are given back first, the folder's
    // before those of its entries, because otherwise listing or removing could fail.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all);
    }
    std::filesystem::remove_all(folder_);
  }

  std::filesystem::path folder_;
  std::filesystem::path source_;
};

TEST_F(PreviewFileTest, PreviewCarriesAlphaAndTheSourcesTime) {
  const std::wstring png = (folder_ / "preview.png").wstring();
  EXPECT_EQ(RenderModelPreview(source_.wstring(), png, scene(), 1), png);
  // Whole seconds are compared, since the finer part of a file time may not survive being copied.
  const auto seconds = [](const std::filesystem::path& path) {
    return std::chrono::floor<std::chrono::seconds>(std::filesystem::last_write_time(path));
  };
  EXPECT_EQ(seconds(png), seconds(source_));
  Image image;
  ASSERT_EQ(image.Load(png), 1);
  ASSERT_EQ(image.GetWidth(), 500u);
  ASSERT_EQ(image.GetHeight(), 500u);
  // Opposite corners lie outside the model and must be fully transparent, while the middle of the
  // 500x500 picture lies on it and must be opaque.
  EXPECT_EQ(image.GetARGB(0, 0), 0u);
  EXPECT_EQ(image.GetARGB(499, 499), 0u);
  EXPECT_EQ(image.GetA(250, 250), 255);
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                          std::filesystem::directory_iterator()),
            2);
}

TEST_F(PreviewFileTest, MetafilePreviewHoldsThePicture) {
  const std::wstring emf = (folder_ / "preview.emf").wstring();
  EXPECT_EQ(RenderModelPreview(source_.wstring(), emf, scene(), 1), emf);
  ImageDMF metafile;
  ASSERT_EQ(metafile.Load(emf), 1);
  const Image played = ImageDMF__MFPelkan(&metafile, nullptr);
  ASSERT_EQ(played.GetWidth(), 500u);
  EXPECT_EQ(played.GetARGB(0, 0), 0u);
  EXPECT_EQ(played.GetA(250, 250), 255);

  // Played into its own frame over two backgrounds, it is the rendering:
  // the model in its colours, and each background where the model is not.
  const auto bytes = platform::LoadEnhMetaFile(emf);
  ASSERT_TRUE(bytes);
  const q_DIB drawn =
      PgonsA_Draw_DIB(scene(), platform::Rect{0, 0, 500, 500}, preview_eye(scene()));
  // Two backgrounds tell transparent pixels from painted ones: over black alone, a metafile that
  // filled its empty area with black would pass.
  for (const std::uint32_t back : {0xFF000000u, 0xFF00FF00u}) {
    platform::RasterDC dc(500, 500, back);
    ASSERT_TRUE(platform::PlayEnhMetaFile(dc, *bytes, platform::Rect{0, 0, 499, 499}));
    int wrong = 0;
    int model = 0;
    for (int y = 0; y < 500; ++y) {
      for (int x = 0; x < 500; ++x) {
        const std::uint32_t want = drawn.GetPixel(x, y);
        // The alpha byte of the raster is forced to opaque, so the comparison rests on the
        // colours.
        const std::uint32_t got = dc.Bits()[std::size_t(y) * 500 + std::size_t(x)] | 0xFF000000u;
        model += (want >> 24) != 0 ? 1 : 0;
        // A transparent pixel of the rendering expects the background, and any other expects the
        // model's colour.
        wrong += near_colour(got, view_test::channels((want >> 24) == 0 ? back : want)) ? 0 : 1;
      }
    }
    EXPECT_GT(model, 10000);
    EXPECT_EQ(wrong, 0) << std::hex << back;
  }
}

TEST_F(PreviewFileTest, ReadOnlyPreviewIsReplacedAndStaysReadOnly) {
  const std::filesystem::path bmp = folder_ / "preview.bmp";
  // This text is no bitmap, so loading a picture 500 wide below proves that the content was
  // replaced.
  std::ofstream(bmp) << "old";
  std::filesystem::permissions(bmp, std::filesystem::perms::owner_read);
  EXPECT_EQ(PgonsA_MakeThumbnail(source_.wstring().c_str(), bmp.wstring().c_str(), scene(), 0),
            bmp.wstring());
  EXPECT_EQ(Load_BMP(bmp.wstring().c_str()).GetWidth(), 500);
  EXPECT_EQ(std::filesystem::status(bmp).permissions() & std::filesystem::perms::owner_write,
            std::filesystem::perms::none);
}

TEST_F(PreviewFileTest, FailedPreviewGivesNoNameAndNoFile) {
  // A type without a writer, and a folder that cannot be written.
  const std::filesystem::path unknown = folder_ / "preview.xyz";
  EXPECT_EQ(PgonsA_MakeThumbnail(source_.wstring().c_str(), unknown.wstring().c_str(), scene(), 0),
            L"");
  EXPECT_FALSE(std::filesystem::exists(unknown));
  const std::filesystem::path locked = folder_ / "locked";
  std::filesystem::create_directories(locked);
  // The folder can still be listed and entered, but no file can be created in it.
  std::filesystem::permissions(
      locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // Some users, such as root, may write regardless of the permission bits, and then the failure
  // cannot be provoked. TearDown still runs after the skip.
  if (::access(locked.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights over any folder";
  EXPECT_EQ(RenderModelPreview(source_.wstring(), (locked / "p.png").wstring(), scene(), 1), L"");
  EXPECT_FALSE(std::filesystem::exists(locked / "p.png"));
}

TEST_F(PreviewFileTest, EmptyMeshStillGivesAPicture) {
  const std::wstring png = (folder_ / "empty.png").wstring();
  EXPECT_EQ(RenderModelPreview(source_.wstring(), png, d3D_PgonsA(), 1), png);
  Image image;
  ASSERT_EQ(image.Load(png), 1);
  // The middle, opaque in the previews of the boxes, is transparent here: the file is written, but
  // nothing is drawn in it.
  EXPECT_EQ(image.GetARGB(250, 250), 0u);
}

}  // namespace
