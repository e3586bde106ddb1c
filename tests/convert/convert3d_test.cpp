#include "convert/convert3d.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "convert/save_dispatch.h"
#include "convert/stl_solid.h"
#include "draw2d/metafile_image.h"
#include "draw2d/parts_preview.h"
#include "formats/3ds_stl_off/stl_mesh.h"
#include "formats/obj_mqo_ply_ac3d/obj_reader.h"
#include "formats/obj_mqo_ply_ac3d/ply_writer.h"
#include "foundation/cache_file.h"
#include "model/mesh_convert.h"
#include "model/mesh_triangulation.h"
#include "model/vector_mesh_ops.h"
#include "tests/convert/convert_fixture.h"
#include "tests/support/fresh_process.h"
#include "tests/support/sample_gons.h"
#include "tests/support/test_data.h"

namespace {

std::string Text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Convert3DTest : public ConvertTest {};

TEST_F(Convert3DTest, ImportFillsTheMeshAndBuildsTheDrawingModelOnDemand) {
  Write("square.obj", SquareObj());
  Convert3D convert;
  ASSERT_EQ(convert.Import(At("square.obj").c_str(), 0), 1);
  EXPECT_EQ(convert.PgonsA().GetCount(), 1);
  const PartsA parts = convert.GetPartsA();
  EXPECT_EQ(parts.GetCount(), 1);
  EXPECT_GT(parts.GetFaceCount(), 0);
  // The wire reading has it at once, and the same.
  Convert3D wire;
  ASSERT_EQ(wire.Import(At("square.obj").c_str(), 1), 1);
  EXPECT_EQ(wire.GetPartsA().GetFaceCount(), parts.GetFaceCount());
}

TEST_F(Convert3DTest, ADrawingOnDemandIsMadeWithItsCacheOnlyWhenAskedFor) {
  fs::copy_file(quenta_test::source_root() / "tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl",
                At("cube.stl"));
  PartsA_C3D::SetUseCache(1);
  const std::wstring cache = PartsA_C3D::GetCacheName(At("cube.stl").c_str());
  Convert3D now;
  ASSERT_EQ(now.Import(At("cube.stl").c_str(), 0), 1);
  EXPECT_FALSE(now.DrawingFromMesh());  // made for its cache at once
  ASSERT_TRUE(fs::exists(cache));
  const std::wstring nowPreview = now.MakeThumbnail(At("cube.stl").c_str());
  fs::remove(cache);

  Convert3D later;
  later.SetDrawingOnDemand(true);
  ASSERT_EQ(later.Import(At("cube.stl").c_str(), 0), 1);
  // The preview of the solid is its mesh's, as before, without the drawing.
  EXPECT_EQ(later.MakeThumbnail(At("cube.stl").c_str()), nowPreview);
  EXPECT_TRUE(later.DrawingFromMesh());
  EXPECT_FALSE(fs::exists(cache));
  EXPECT_EQ(later.GetPartsA().GetFaceCount(), now.GetPartsA().GetFaceCount());
  EXPECT_FALSE(later.DrawingFromMesh());
  EXPECT_TRUE(fs::exists(cache));
  PartsA_C3D::SetUseCache(0);
}

TEST_F(Convert3DTest, LinesOnlyGiveADrawingModelAndNothingReadGivesZero) {
  Write("lines.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nl 1 2 3\n");
  Convert3D convert;
  ASSERT_EQ(convert.Import(At("lines.obj").c_str(), 0), 1);
  EXPECT_GT(convert.GetPartsA().GetCount(), 0);

  Write("noise.bin", std::string("\x01\x02\x03\x04", 4));
  EXPECT_EQ(convert.Import(At("noise.bin").c_str(), 0), 0);
  EXPECT_EQ(convert.PgonsA().GetCount(), 0);
  EXPECT_EQ(convert.Import(L"", 0), 0);
}

// A file of an unknown extension holding an ASCII PLY header is read by
// its content.
TEST_F(Convert3DTest, UnknownExtensionReadByContent) {
  ASSERT_TRUE(GonsA_To(TwoParts(L""), At("m.ply")));
  fs::rename(folder / "m.ply", folder / "m.dat");
  Convert3D convert;
  EXPECT_EQ(convert.Import(At("m.dat").c_str(), 0), 1);
  EXPECT_EQ(convert.PgonsA().GetCount(), 2);
}

// Both writers of a format that the vector mesh writes are reachable: the
// vector-mesh one with newType set, the array-mesh one without; a format of
// the drawing model goes to its writer; the web page returns what the page
// writer returned.
TEST_F(Convert3DTest, ExportPicksTheWriter) {
  Write("square.obj", SquareObj());
  Convert3D convert;
  ASSERT_EQ(convert.Import(At("square.obj").c_str(), 0), 1);
  ASSERT_EQ(convert.Export(At("new.obj").c_str(), 1), 1);
  ASSERT_EQ(convert.Export(At("old.obj").c_str(), 0), 1);
  EXPECT_NE(Text(folder / "new.obj").find("OBJ Exporter \t1.40"), std::string::npos);
  EXPECT_NE(Text(folder / "old.obj").find("OBJ Exporter \t1.20"), std::string::npos);
  for (const char* name : {"m.stl", "m.dxf", "m.off", "m.3ds", "m.dae", "m.3mf"}) {
    EXPECT_EQ(convert.Export(At(name).c_str(), 1), 1) << name;
    EXPECT_TRUE(fs::file_size(folder / name) > 0) << name;
  }
  EXPECT_EQ(convert.Export(At("m.xyz").c_str(), 1), 0);

  Convert3D empty;
  EXPECT_EQ(empty.Export(At("empty.html").c_str(), 1), 0);
}

// An STL output of a mesh of triangles skips the texture coordinates and
// the vector-mesh copy; the bytes are those of the full route, also for a
// model whose texture coordinates are still to come.
TEST_F(Convert3DTest, StlBytesAsThroughTheVectorMesh) {
  Write("square.obj", SquareObj());
  Convert3D fresh;
  ASSERT_EQ(fresh.Import(At("square.obj").c_str(), 0), 1);
  ASSERT_EQ(fresh.Export(At("fresh.stl").c_str(), 1), 1);
  Convert3D read;
  ASSERT_EQ(read.Import(At("square.obj").c_str(), 0), 1);
  Convert3D set;
  set.SetPgonsA(To_PgonsA(TwoParts(L"")));
  for (Convert3D* convert : {&read, &set}) {
    const d3D_PgonsA mesh = convert->GetPgonsA();
    ASSERT_TRUE(
        STL_Write(To_STL_solid(GonsA_Triangulation(To_GonsA(mesh))), At("reference.stl").c_str()));
    ASSERT_EQ(convert->Export(At("out.stl").c_str(), 1), 1);
    EXPECT_EQ(Text(folder / "out.stl"), Text(folder / "reference.stl"));
    if (convert == &read) EXPECT_EQ(Text(folder / "fresh.stl"), Text(folder / "reference.stl"));
  }
}

// A unit cube of six square faces, listed outward.
std::string CubeObj() {
  return "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
         "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";
}

// The text without its lines that hold the time of writing.
std::string Timeless(const fs::path& file) {
  std::string out;
  std::istringstream in(Text(file));
  for (std::string line; std::getline(in, line);)
    if (line.find("Time") == std::string::npos && line.find("created") == std::string::npos &&
        line.find("modified") == std::string::npos)
      out += line + "\n";
  return out;
}

// A mesh still as read is saved from where it is, to the bytes the array
// mesh gives: triangles and, triangulated on the way, squares.
TEST_F(Convert3DTest, SavedFromTheMeshAsReadAsThroughTheArrayMesh) {
  Write("square.obj", SquareObj());
  Write("cube.obj", CubeObj());
  for (const char* sub : {"read", "array", "again"}) fs::create_directories(folder / sub);
  for (const char* model : {"square.obj", "cube.obj"}) {
    for (const char* ext : {"obj", "ply", "dae", "x3d", "wrl", "ac", "mqo", "3ds"}) {
      SCOPED_TRACE(std::string(model) + " to " + ext);
      const std::string name = std::string("m.") + ext;
      Convert3D asRead;
      ASSERT_EQ(asRead.Import(At(model).c_str(), 0), 1);
      ASSERT_EQ(asRead.Export(At("read/" + name).c_str(), 1), 1);
      Convert3D viaArray;
      ASSERT_EQ(viaArray.Import(At(model).c_str(), 0), 1);
      viaArray.GetPgonsA();
      ASSERT_EQ(viaArray.Export(At("array/" + name).c_str(), 1), 1);
      EXPECT_EQ(Timeless(folder / "read" / name), Timeless(folder / "array" / name));
      // Once more from the same model.
      ASSERT_EQ(asRead.Export(At("again/" + name).c_str(), 1), 1);
      EXPECT_EQ(Timeless(folder / "again" / name), Timeless(folder / "array" / name));
    }
  }
}

// The normals the OBJ reader leaves out on an import are made as it makes
// them when read on its own, also in a copy taken while they were out.
TEST_F(Convert3DTest, NormalsLeftOutOnImportAreTheReadersOwn) {
  Write("bumps.obj",
        "v 0 0 0\nv 1 0.3 0\nv 0 1 0.7\nv 1 1 0.2\nv 2 0.5 0.1\n"
        "f 1 2 3\nf 2 4 3\nf 2 5 4\ng top\nf 1 2 4\n");
  for (const char* sub : {"import", "copy", "reader"}) fs::create_directories(folder / sub);
  Convert3D convert;
  ASSERT_EQ(convert.Import(At("bumps.obj").c_str(), 0), 1);
  Convert3D copy = convert;
  ASSERT_TRUE(PgonsA_ToPLY(convert.GetPgonsA(), At("import/m.ply")));
  ASSERT_TRUE(PgonsA_ToPLY(copy.GetPgonsA(), At("copy/m.ply")));
  const d3D_PgonsA read =
      PgonsA_CalcTexUV(To_PgonsA(GonsA_CalcNormal(OBJ_ToGonsA(At("bumps.obj")), false)), 0);
  ASSERT_TRUE(PgonsA_ToPLY(read, At("reader/m.ply")));
  EXPECT_EQ(Timeless(folder / "import" / "m.ply"), Timeless(folder / "reader" / "m.ply"));
  EXPECT_EQ(Timeless(folder / "copy" / "m.ply"), Timeless(folder / "reader" / "m.ply"));
}

// Parts on one texture keep it through a 3MF package, each of them.
TEST_F(Convert3DTest, EveryPartOnOneTextureGetsItBackFrom3mf) {
  fs::copy_file(fs::path(quenta_test::test_data_folder) / "wood.png", folder / "wood.png");
  GonsA boards;
  for (int i = 0; i < 3; ++i) {
    Gons1 board = WoodBoard(At("wood.png"));
    board.SetName(L"Board" + std::to_wstring(i));
    std::vector<Vector3<double>> positions = board.Positions();
    for (Vector3<double>& p : positions) p.x += 200.0 * i;
    board.SetPosition(std::move(positions));
    boards.push_back(std::move(board));
  }
  ASSERT_TRUE(GonsA_To(boards, At("boards.obj")));
  Convert3D convert;
  ASSERT_EQ(convert.Import(At("boards.obj").c_str(), 0), 1);
  ASSERT_EQ(convert.Export(At("boards.3mf").c_str(), 1), 1);
  Convert3D back;
  ASSERT_EQ(back.Import(At("boards.3mf").c_str(), 0), 1);
  const d3D_PgonsA mesh = back.GetPgonsA();
  ASSERT_EQ(mesh.GetCount(), 3);
  for (int i = 0; i < mesh.GetCount(); ++i) {
    EXPECT_EQ(fs::path(platform::to_utf8(mesh[i].GetTexture())).filename(), "wood.png") << i;
    EXPECT_TRUE(fs::is_regular_file(platform::to_utf8(mesh[i].GetTexture()))) << i;
  }
}

std::chrono::sys_seconds Seconds(const fs::path& file) {
  return std::chrono::floor<std::chrono::seconds>(
      std::chrono::file_clock::to_sys(fs::last_write_time(file)));
}

fs::path PreviewOf(const std::wstring& file) {
  return fs::path(platform::to_utf8(CacheFile::GetCF_Name(file.c_str(), 0)));
}

// The mesh's preview of a file: 500 x 500, the model opaque on a
// transparent background, stamped with the file's time.
void ExpectMeshPreview(const std::wstring& file) {
  const fs::path preview = PreviewOf(file);
  ASSERT_TRUE(fs::exists(preview)) << preview;
  EXPECT_EQ(Seconds(preview), Seconds(fs::path(platform::to_utf8(file))));
  ImageDMF metafile;
  ASSERT_EQ(metafile.Load(preview.wstring()), 1);
  const Image played = ImageDMF__MFPelkan(&metafile, nullptr);
  ASSERT_EQ(played.GetWidth(), 500u);
  EXPECT_EQ(played.GetARGB(0, 0), 0u);
  EXPECT_EQ(played.GetARGB(499, 499), 0u);
  EXPECT_EQ(played.GetA(250, 250), 255);
}

// Reading and writing leave the previews of the source and of each output:
// the mesh's for 3D outputs (and the OBJ's material file), the drawing's for
// a drawing format, which does not replace the source's.
TEST_F(Convert3DTest, ConversionLeavesThePreviewsOfSourceAndOutputs) {
  Write("cube.obj", CubeObj());
  fs::last_write_time(folder / "cube.obj",
                      fs::last_write_time(folder / "cube.obj") - std::chrono::hours(50));
  Convert3D convert;
  ASSERT_EQ(convert.Import(At("cube.obj").c_str(), 0), 1);
  convert.FinishPreview();
  ExpectMeshPreview(At("cube.obj"));
  ASSERT_EQ(convert.Export(At("out.stl").c_str(), 1), 1);
  ExpectMeshPreview(At("out.stl"));
  ASSERT_EQ(convert.Export(At("out.obj").c_str(), 0), 1);
  ExpectMeshPreview(At("out.obj"));
  if (fs::exists(folder / "out.mtl")) ExpectMeshPreview(At("out.mtl"));
  EXPECT_FALSE(fs::exists(PreviewOf(At("out.obj.mtl"))));

  ASSERT_EQ(convert.Export(At("out.dxf").c_str(), 1), 1);
  const fs::path drawing = PreviewOf(At("out.dxf"));
  ASSERT_TRUE(fs::exists(drawing));
  EXPECT_EQ(Seconds(drawing), Seconds(folder / "out.dxf"));
  ExpectMeshPreview(At("cube.obj"));

  // A flat model gets the drawing's preview, also through MakeThumbnail.
  Write("square.obj", SquareObj());
  ASSERT_EQ(convert.Import(At("square.obj").c_str(), 0), 1);
  const std::wstring flat = convert.MakeThumbnail(At("square.obj").c_str());
  EXPECT_EQ(fs::path(platform::to_utf8(flat)), PreviewOf(At("square.obj")));
  ImageDMF metafile;
  ASSERT_EQ(metafile.Load(flat), 1);
  EXPECT_NE(metafile.GetWidth(), 500u);
}

// A drawing read through the drawing model gets its own preview and its
// cache's from one picture.
TEST_F(Convert3DTest, ADrawingImportDrawsItsPreviewsOnce) {
  Write("plan.svg",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"50\">"
        "<rect x=\"10\" y=\"10\" width=\"60\" height=\"20\" stroke=\"black\" fill=\"none\"/>"
        "<line x1=\"0\" y1=\"0\" x2=\"90\" y2=\"40\" stroke=\"red\"/></svg>");
  const std::uint64_t before = PartsA_PreviewRecordings();
  Convert3D convert;
  ASSERT_EQ(convert.Import(At("plan.svg").c_str(), 0), 1);
  convert.FinishPreview();
  EXPECT_EQ(PartsA_PreviewRecordings() - before, 1u);
  EXPECT_TRUE(fs::exists(PreviewOf(At("plan.svg"))));
  const std::wstring cache = PartsA_C3D::GetCacheName(At("plan.svg").c_str());
  ASSERT_NE(cache, At("plan.svg"));
  EXPECT_TRUE(fs::exists(platform::to_utf8(cache)));
  EXPECT_TRUE(fs::exists(PreviewOf(cache)));

  // A mesh read for its drawing model (a wire reading) likewise.
  Write("cube.obj", CubeObj());
  const std::uint64_t mesh = PartsA_PreviewRecordings();
  Convert3D wire;
  ASSERT_EQ(wire.Import(At("cube.obj").c_str(), 1), 1);
  wire.FinishPreview();
  EXPECT_EQ(PartsA_PreviewRecordings() - mesh, 1u);
  EXPECT_TRUE(fs::exists(PreviewOf(At("cube.obj"))));
  EXPECT_TRUE(fs::exists(PreviewOf(PartsA_C3D::GetCacheName(At("cube.obj").c_str()))));
}

// A conversion without a window writes its previews without an OpenGL
// driver: none of Mesa's, nor the compiler its software renderer starts, is
// mapped into the process afterwards.
TEST_F(Convert3DTest, DISABLED_PreviewsLoadNoOpenGLDriver) {
  QUENTA_FRESH_PROCESS_ONLY();
  Write("cube.obj", CubeObj());
  {
    Convert3D convert;
    ASSERT_EQ(convert.Import(At("cube.obj").c_str(), 0), 1);
    ASSERT_EQ(convert.Export(At("out.stl").c_str(), 1), 1);
  }
  ExpectMeshPreview(At("cube.obj"));
  ExpectMeshPreview(At("out.stl"));
  std::ifstream maps("/proc/self/maps");
  std::vector<std::string> drivers;
  for (std::string line; std::getline(maps, line);) {
    for (const char* driver : {"libLLVM", "/dri/", "libEGL_mesa", "libglapi", "libgbm"})
      if (line.find(driver) != std::string::npos) drivers.push_back(line);
  }
  EXPECT_TRUE(drivers.empty()) << drivers.front();
}

TEST_F(Convert3DTest, PreviewsLoadNoOpenGLDriver) {
  EXPECT_TRUE(
      quenta_test::run_in_fresh_process("Convert3DTest.DISABLED_PreviewsLoadNoOpenGLDriver"));
}

// A sphere of triangles, enough of them for its preview to take a while.
std::string SphereObj() {
  constexpr int kRings = 48;
  constexpr int kSegments = 96;
  std::ostringstream text;
  for (int r = 0; r <= kRings; ++r) {
    const double polar = 3.141592653589793 * r / kRings;
    for (int s = 0; s < kSegments; ++s) {
      const double azimuth = 2 * 3.141592653589793 * s / kSegments;
      text << "v " << std::sin(polar) * std::cos(azimuth) << ' '
           << std::sin(polar) * std::sin(azimuth) << ' ' << std::cos(polar) << '\n';
    }
  }
  const auto at = [](int r, int s) { return r * kSegments + s % kSegments + 1; };
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kSegments; ++s) {
      text << "f " << at(r, s) << ' ' << at(r + 1, s) << ' ' << at(r + 1, s + 1) << '\n';
      text << "f " << at(r, s) << ' ' << at(r + 1, s + 1) << ' ' << at(r, s + 1) << '\n';
    }
  return text.str();
}

// A binary STL file is written to STL straight from its records: the bytes
// of the route through the mesh it reads into, whose parts are its runs of
// one colour word, and its preview that mesh's. A corner at -0, which the
// mesh merges with one at +0, is written as the mesh has it.
TEST_F(Convert3DTest, StlRecordsWrittenAsThroughTheMesh) {
  Write("sphere.obj", SphereObj());
  {
    Convert3D convert;
    ASSERT_EQ(convert.Import(At("sphere.obj").c_str(), 0), 1);
    ASSERT_EQ(convert.Export(At("as_written.stl").c_str(), 1), 1);
  }
  const std::string written = Text(folder / "as_written.stl");
  ASSERT_GT(written.size(), 84u + 50 * 1000);
  const std::size_t records = (written.size() - 84) / 50;
  const auto colored = [&](std::uint16_t first, std::uint16_t second) {
    std::string bytes = written;
    for (std::size_t r = 0; r < records; ++r) {
      const std::uint16_t word = r < records / 2 ? first : second;
      bytes[84 + 50 * r + 48] = char(word & 0xFF);
      bytes[84 + 50 * r + 49] = char(word >> 8);
    }
    return bytes;
  };
  std::string minusZero = written;
  // Past the first records, where a corner at +0 of the same place came.
  minusZero.replace(84 + 50 * (records - 1) + 12, 4, std::string("\0\0\0\x80", 4));
  const std::vector<std::tuple<std::string, std::string, int>> cases{
      {"as_written.stl", written, 1},
      {"colour_zero.stl", colored(0, 0), 1},
      {"two_runs.stl", colored(0x8000 | 0x1F, 0x8000 | 0x3E0), 2},
      {"minus_zero.stl", minusZero, 1},
  };
  for (const auto& [name, bytes, parts] : cases) {
    SCOPED_TRACE(name);
    std::ofstream(folder / name, std::ios::binary) << bytes;
    Convert3D convert;
    ASSERT_EQ(convert.Import(At(name).c_str(), 0), 1);
    EXPECT_EQ(convert.GetPartCount(), parts);
    convert.FinishPreview();
    const std::string preview = Text(PreviewOf(At(name)));
    ASSERT_FALSE(preview.empty());
    for (const char* out : {"out.stl", "out.a.stl"})
      ASSERT_EQ(convert.Export(At(out).c_str(), 1), 1) << out;
    const GonsA mesh = STL_ToGonsA(At(name).c_str());
    ASSERT_EQ(int(mesh.size()), parts);
    ASSERT_TRUE(STL_Write(Mesh_STL_Facets<GonsA>(mesh), At("reference.stl").c_str()));
    ASSERT_TRUE(STL_Write(Mesh_STL_Facets<GonsA>(mesh), At("reference.a.stl").c_str()));
    EXPECT_EQ(Text(folder / "out.stl"), Text(folder / "reference.stl"));
    EXPECT_EQ(Text(folder / "out.a.stl"), Text(folder / "reference.a.stl"));
    ASSERT_EQ(convert.Export(At("out.obj").c_str(), 1), 1);
    const std::string afterStl = Timeless(folder / "out.obj");
    fs::remove(PreviewOf(At(name)));
    Convert3D::MakeThumbnail(To_PgonsA(mesh), At(name).c_str(), 1);
    EXPECT_EQ(Text(PreviewOf(At(name))), preview);
    // Saved to another format first, the mesh is read from the records
    // before the preview is drawn, of it.
    fs::remove(PreviewOf(At(name)));
    Convert3D other;
    ASSERT_EQ(other.Import(At(name).c_str(), 0), 1);
    ASSERT_EQ(other.Export(At("out.obj").c_str(), 1), 1);
    other.FinishPreview();
    EXPECT_EQ(Text(PreviewOf(At(name))), preview);
    EXPECT_EQ(Timeless(folder / "out.obj"), afterStl);
  }
}

// The preview Import writes is drawn beside what follows: Import returns
// while it is drawn, and the preview is the same whatever follows, written
// once FinishPreview, Clear, a copy, a move, the next Import or the end
// return, also with exports read from the mesh meanwhile, the STL one first
// or last (the others make the normals the sphere's drawing waits for). A
// mesh of triangles is drawn from the mesh as read, the cube's squares from
// the array mesh.
TEST_F(Convert3DTest, PreviewDrawnBesideIsTheCallersOnceWaitedFor) {
  Write("sphere.obj", SphereObj());
  Write("cube.obj", CubeObj());
  const std::vector<std::string> outputs{"out.stl", "out.ply", "out.obj"};
  std::map<std::string, std::string> previews, written;
  for (const char* model : {"sphere.obj", "cube.obj"}) {
    Convert3D here;
    ASSERT_EQ(here.Import(At(model).c_str(), 0), 1);
    here.FinishPreview();
    previews[model] = Text(PreviewOf(At(model)));
    ASSERT_FALSE(previews[model].empty()) << model;
    for (const std::string& out : outputs) {
      ASSERT_EQ(here.Export(At(out).c_str(), 1), 1) << out;
      written[model + out] = Timeless(folder / out);
    }
    fs::remove(PreviewOf(At(model)));
  }

  using Step = std::function<void(std::optional<Convert3D>&)>;
  const std::vector<std::pair<const char*, Step>> steps{
      {"FinishPreview", [](std::optional<Convert3D>& c) { c->FinishPreview(); }},
      {"Clear", [](std::optional<Convert3D>& c) { c->Clear(); }},
      {"copy", [](std::optional<Convert3D>& c) { Convert3D copy(*c); }},
      {"move", [](std::optional<Convert3D>& c) { Convert3D moved(std::move(*c)); }},
      {"assignment",
       [](std::optional<Convert3D>& c) {
         Convert3D other;
         other = *c;
       }},
      {"next Import", [&](std::optional<Convert3D>& c) { c->Import(At("cube.obj").c_str(), 0); }},
      {"end", [](std::optional<Convert3D>& c) { c.reset(); }},
      {"exports",
       [&](std::optional<Convert3D>& c) {
         for (const std::string& out : outputs) ASSERT_EQ(c->Export(At(out).c_str(), 1), 1);
       }},
      {"exports, STL last",
       [&](std::optional<Convert3D>& c) {
         for (auto out = outputs.rbegin(); out != outputs.rend(); ++out)
           ASSERT_EQ(c->Export(At(*out).c_str(), 1), 1);
       }},
  };
  for (const char* model : {"sphere.obj", "cube.obj"}) {
    for (const auto& [name, step] : steps) {
      SCOPED_TRACE(std::string(model) + ", " + name);
      std::thread fresh([&] {
        std::optional<Convert3D> convert(std::in_place);
        ASSERT_EQ(convert->Import(At(model).c_str(), 0), 1);
        step(convert);
        EXPECT_EQ(Text(PreviewOf(At(model))), previews[model]);
        if (std::string_view(name).starts_with("exports"))
          for (const std::string& out : outputs) {
            EXPECT_EQ(Timeless(folder / out), written[model + out]) << out;
            EXPECT_EQ(Text(PreviewOf(At(out))), previews[model]) << out;
          }
      });
      fresh.join();
      fs::remove(PreviewOf(At(model)));
    }
  }
}

// An output's preview is written as soon as the picture drawn beside is
// made, while the drawing writes the source's: the two are the same
// picture, each with its own file's time. Written over the source itself,
// the one preview file is written once the drawing's write has ended.
TEST_F(Convert3DTest, OutputPreviewWrittenBesideTheDrawingsOwn) {
  Write("sphere.obj", SphereObj());
  std::string expected;
  {
    Convert3D first;
    ASSERT_EQ(first.Import(At("sphere.obj").c_str(), 0), 1);
    first.FinishPreview();
    expected = Text(PreviewOf(At("sphere.obj")));
    ASSERT_FALSE(expected.empty());
  }
  for (const char* out : {"out.stl", "sphere.obj"}) {
    SCOPED_TRACE(out);
    Write("sphere.obj", SphereObj());
    fs::remove(PreviewOf(At("sphere.obj")));
    fs::remove(PreviewOf(At(out)));
    std::thread fresh([&] {
      Convert3D beside;
      ASSERT_EQ(beside.Import(At("sphere.obj").c_str(), 0), 1);
      ASSERT_EQ(beside.Export(At(out).c_str(), 1), 1);
      beside.FinishPreview();
    });
    fresh.join();
    for (const std::string file : {std::string("sphere.obj"), std::string(out)}) {
      ExpectMeshPreview(At(file));
      EXPECT_EQ(Text(PreviewOf(At(file))), expected) << file;
    }
  }
}

// Nothing read, or nothing written: no preview, and no file left.
TEST_F(Convert3DTest, FailedConversionLeavesNoPreview) {
  Write("noise.obj", "not a model\n");
  Convert3D convert;
  EXPECT_EQ(convert.Import(At("noise.obj").c_str(), 0), 0);
  EXPECT_FALSE(fs::exists(PreviewOf(At("noise.obj"))));

  Write("cube.obj", CubeObj());
  ASSERT_EQ(convert.Import(At("cube.obj").c_str(), 0), 1);
  // A folder that cannot be made: its name is taken by a file. (Writers
  // that wait for a busy file take seconds to give up, so only a mesh
  // package and a drawing format are tried.)
  Write("taken", "a file\n");
  for (const char* name : {"out.3mf", "out.dxf"}) {
    const std::wstring out = At(std::string("taken/") + name);
    EXPECT_EQ(convert.Export(out.c_str(), 1), 0) << name;
    EXPECT_FALSE(fs::exists(PreviewOf(out))) << name;
  }
  // A save that fails beside the drawing of a preview that waited for
  // its normals (on a fresh thread the drawing has a thread of its own):
  // the drawing still ends, with the source's preview.
  Write("sphere.obj", SphereObj());
  fs::remove(PreviewOf(At("sphere.obj")));
  std::thread fresh([&] {
    Convert3D beside;
    ASSERT_EQ(beside.Import(At("sphere.obj").c_str(), 0), 1);
    EXPECT_FALSE(fs::exists(PreviewOf(At("sphere.obj"))));
    const std::wstring out = At("taken/out.3mf");
    EXPECT_EQ(beside.Export(out.c_str(), 1), 0);
    EXPECT_FALSE(fs::exists(PreviewOf(out)));
    beside.FinishPreview();
    EXPECT_TRUE(fs::exists(PreviewOf(At("sphere.obj"))));
  });
  fresh.join();
  fs::remove(PreviewOf(At("sphere.obj")));
  EXPECT_TRUE(fs::is_regular_file(folder / "taken"));
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_TRUE(entry.path().filename() == "taken" || entry.path().filename() == "cube.obj" ||
                entry.path().filename() == "noise.obj" || entry.path().filename() == "sphere.obj")
        << entry.path();
}

}  // namespace
