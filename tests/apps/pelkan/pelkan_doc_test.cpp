#include "apps/pelkan/pelkan_doc.h"

#include "apps/pelkan/pelkan_view.h"
#include "convert/convert3d.h"
#include "formats/collada_zip/zip_archive.h"
#include "foundation/archive.h"
#include "foundation/cache_file.h"
#include "foundation/suite_folders.h"
#include "model/parts_ops.h"
#include "net/upload_transport.h"
#include "platform/host.h"
#include "platform/raster_dc.h"
#include "platform/text_codec.h"
#include "tests/convert/convert_fixture.h"
#include "tests/net/net_fixture.h"
#include "tests/platform/fake_host.h"
#include "tests/support/answering_host.h"
#include "tests/support/files_with_notices.h"
#include "tests/support/test_data.h"
#include "tests/support/zip_bomb.h"
#include "tests/view/fake_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

using RecordingHost = quenta_test::AnsweringHost;

class PelkanDoc : public ::testing::Test {
 protected:
  PelkanDoc() : scoped(host) {
    folder =
        fs::path(std::getenv("TMPDIR")) /
        ("pelkan-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(folder);
    doc.firstView = [this] { return &view; };
    view.SetModels(doc.ViewParts(), doc.ViewMesh());
  }
  ~PelkanDoc() override { fs::remove_all(folder); }

  // A copy of a repository fixture in the test's folder.
  std::wstring Fixture(const std::string& relative, const std::string& name) {
    const fs::path target = folder / name;
    fs::copy_file(quenta_test::source_root() / relative, target,
                  fs::copy_options::overwrite_existing);
    return target.wstring();
  }
  bool Open(const std::wstring& path) {
    const bool ok = doc.OnOpenDocument(path);
    view.OnInitialUpdate();
    return ok;
  }

  RecordingHost host;
  platform::ScopedHost scoped;
  fs::path folder;
  CPelkanDoc doc;
  quenta_test::FakeWindow window;
  CPelkanView view{&window};
};

TEST_F(PelkanDoc, OpensEachSupportedFormat) {
  const std::pair<const char*, const char*> files[] = {
      {"tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl", "cube.stl"},
      {"tests/formats/3ds_stl_off/data/assimp_cube.3ds", "cube.3ds"},
      {"tests/formats/obj_mqo_ply_ac3d/data/assimp_cube.obj", "cube.obj"},
      {"tests/document/data/bracket/shape.wrl", "shape.wrl"},
      {"tests/formats/dxf/data/golden_2d.dxf", "plan.dxf"},
  };
  for (const auto& [source, name] : files) {
    EXPECT_TRUE(Open(Fixture(source, name))) << name;
    EXPECT_GT(doc.Parts().GetCount(), 0) << name;
    EXPECT_EQ(doc.GetPathName(), (folder / name).wstring());
  }
  EXPECT_TRUE(host.boxes.empty());
}
std::vector<char> Stored(PartsA model) {
  Archive ar = Archive::ForStoring(L"m.qpa");
  EXPECT_EQ(model.Serialize(ar), 1);
  return {ar.Bytes().begin(), ar.Bytes().end()};
}

// The drawing model is the converter's one, made convex again and given the
// view's ridges, as the open made it by those steps one after another.
TEST_F(PelkanDoc, PreviewWaitsForTheWindowAndIsWrittenWhenTheDocumentIsEmptiedOrGoes) {
  std::vector<std::function<void()>> later;
  const auto schedule = [&later](std::function<void()> work) { later.push_back(std::move(work)); };
  doc.runAfterShown = schedule;
  const std::wstring cube =
      Fixture("tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl", "cube.stl");
  const fs::path preview = CacheFile::GetCF_Name(cube.c_str(), 0);
  ASSERT_TRUE(Open(cube));
  EXPECT_FALSE(fs::exists(preview));
  ASSERT_EQ(later.size(), 1u);
  later[0]();
  EXPECT_TRUE(fs::exists(preview));

  // Emptied before the window showed it: written then, and the call
  // scheduled for it finds nothing left to do.
  fs::remove(preview);
  ASSERT_TRUE(Open(cube));
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_TRUE(fs::exists(preview));
  fs::remove(preview);
  later.back()();
  EXPECT_FALSE(fs::exists(preview));

  // The document went first: the same.
  {
    CPelkanDoc gone;
    gone.runAfterShown = schedule;
    ASSERT_TRUE(gone.OnOpenDocument(cube));
    EXPECT_FALSE(fs::exists(preview));
  }
  EXPECT_TRUE(fs::exists(preview));
  fs::remove(preview);
  later.back()();
  EXPECT_FALSE(fs::exists(preview));
}

TEST_F(PelkanDoc, OpenedDrawingIsTheConvertersMadeConvexAgainWithViewRidges) {
  // A wavy sheet of triangles, some pairs coplanar, and a flat square.
  std::ofstream obj(folder / "wavy.obj");
  for (int y = 0; y <= 12; ++y) {
    for (int x = 0; x <= 12; ++x) obj << "v " << x << ' ' << y << ' ' << (x / 3 + y % 4) << '\n';
  }
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      const int a = y * 13 + x + 1;
      obj << "f " << a << ' ' << a + 1 << ' ' << a + 14 << "\nf " << a << ' ' << a + 14 << ' '
          << a + 13 << '\n';
    }
  }
  obj << "o flat\nv 0 0 20\nv 5 0 20\nv 5 5 20\nv 0 5 20\nf 170 171 172\nf 170 172 173\n";
  obj.close();
  const std::pair<const char*, const char*> files[] = {
      {"tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl", "cube.stl"},
      {"tests/formats/3ds_stl_off/data/assimp_cube.3ds", "cube.3ds"},
      {"tests/document/data/bracket/shape.wrl", "shape.wrl"},
  };
  std::vector<std::wstring> paths = {(folder / "wavy.obj").wstring()};
  for (const auto& [source, name] : files) paths.push_back(Fixture(source, name));
  for (const std::wstring& path : paths) {
    ASSERT_TRUE(Open(path));
    Convert3D loaded;
    loaded.SetPgonsA(doc.Mesh());
    PartsA before = loaded.GetPartsA();
    PartsA_Fnc_MakeConvex(&before);
    PartsA_Fnc_ChangeEdge(&before, 'w');
    PartsA_Fnc_ClearFacePaint(&before);
    EXPECT_GT(before.GetEdgeCount(), 0);
    EXPECT_EQ(Stored(doc.Parts()), Stored(before)) << fs::path(path).filename();
  }
}

// The mesh's arrays and materials, byte for byte.
std::string MeshBytes(const d3D_PgonsA& mesh) {
  std::string bytes;
  const auto add = [&bytes](const void* data, std::size_t size) {
    bytes.append(static_cast<const char*>(data), size);
  };
  for (const d3D_Pgons1& part : mesh.PartList()) {
    const std::wstring text = part.GetName() + L"|" + part.GetTexture() + L"|";
    add(text.data(), text.size() * sizeof(wchar_t));
    const std::uint32_t colour = part.GetColor();
    add(&colour, sizeof colour);
    add(part.Positions().GetData(), std::size_t(part.Positions().GetCount()) * sizeof(P3));
    add(part.Normals().GetData(), std::size_t(part.Normals().GetCount()) * sizeof(P3));
    add(part.TexUVs().GetData(), std::size_t(part.TexUVs().GetCount()) * sizeof(P2));
    add(part.Lines().GetData(), std::size_t(part.Lines().GetCount()) * sizeof(Pi2));
    for (const Pi3A& poly : part.Polys())
      add(poly.GetData(), std::size_t(poly.GetCount()) * sizeof(Pi3));
  }
  return bytes;
}

// What an open gave: its result, the models, the path, the recent file and
// its preview, and the messages shown.
struct OpenResult {
  bool opened = false;
  std::vector<char> drawing;
  std::string mesh;
  std::wstring path;
  std::vector<std::wstring> recent;
  std::vector<std::wstring> boxes;
  bool operator==(const OpenResult&) const = default;
};

OpenResult OpenBy(const std::wstring& path, quenta_test::AnsweringHost& host,
                  PelkanReadAhead* readAhead) {
  host.boxes.clear();
  CPelkanDoc doc;
  OpenResult result;
  doc.addRecentFile = [&result](const std::wstring& file, const std::wstring& preview) {
    result.recent = {file, preview};
    return true;
  };
  if (readAhead != nullptr)
    doc.takeReadAhead = [readAhead](const std::wstring& file) { return readAhead->Take(file); };
  result.opened = doc.OnOpenDocument(path);
  result.drawing = Stored(doc.Parts());
  result.mesh = MeshBytes(doc.Mesh());
  result.path = doc.GetPathName();
  result.boxes = host.boxes;
  return result;
}

TEST_F(PelkanDoc, ReadAheadOpensAsTheDocumentsOwnRead) {
  const std::pair<const char*, const char*> files[] = {
      {"tests/formats/3ds_stl_off/data/assimp_cube_binary.stl", "cube.stl"},
      {"tests/formats/3ds_stl_off/data/assimp_cube.3ds", "cube.3ds"},
      {"tests/formats/obj_mqo_ply_ac3d/data/assimp_cube.obj", "cube.obj"},
      {"tests/document/data/bracket/shape.wrl", "shape.wrl"},
      {"tests/formats/dxf/data/golden_2d.dxf", "plan.dxf"},
  };
  std::vector<std::wstring> paths;
  for (const auto& [source, name] : files) paths.push_back(Fixture(source, name));
  std::ofstream(folder / "notes.xyz") << "just words\n";
  paths.push_back((folder / "notes.xyz").wstring());
  for (const std::wstring& path : paths) {
    const OpenResult own = OpenBy(path, host, nullptr);
    EXPECT_EQ(own.opened, fs::path(path).extension() != ".xyz");
    PelkanReadAhead readAhead(path);
    EXPECT_EQ(OpenBy(path, host, &readAhead), own) << fs::path(path).filename();
  }
}

TEST_F(PelkanDoc, FileChangedAfterTheReadAheadIsReadAgain) {
  const std::wstring path =
      Fixture("tests/formats/3ds_stl_off/data/assimp_cube_binary.stl", "model.stl");
  PelkanReadAhead readAhead(path);
  Fixture("tests/formats/3ds_stl_off/data/admesh_cube_ascii.stl", "model.stl");
  const OpenResult changed = OpenBy(path, host, &readAhead);
  EXPECT_TRUE(changed.opened);
  EXPECT_EQ(changed, OpenBy(path, host, nullptr));
  Fixture("tests/formats/3ds_stl_off/data/assimp_cube_binary.stl", "model.stl");
  EXPECT_NE(changed.mesh, OpenBy(path, host, nullptr).mesh);
}

// A file that gives no mesh (a wire model, a drawing) is read once: the
// route that reads its drawing takes what the first read read, also from a
// read ahead. Read, then replaced by words no reader takes, it still opens
// as it read.
TEST_F(PelkanDoc, AFileThatGivesNoMeshIsReadOnce) {
  std::ofstream(folder / "wire.obj") << "v 0 0 0\nv 10 0 0\nv 10 10 5\nl 1 2 3\n";
  const std::wstring path = (folder / "wire.obj").wstring();
  const OpenResult own = OpenBy(path, host, nullptr);
  ASSERT_TRUE(own.opened);
  ASSERT_FALSE(own.drawing.empty());
  std::optional<OpenedMesh> read = ReadOpenedMesh(path);
  EXPECT_EQ(read->mesh.GetCount(), 0);
  std::ofstream(folder / "wire.obj") << "just words\n";
  CPelkanDoc doc;
  doc.takeReadAhead = [&read](const std::wstring&) { return std::move(read); };
  ASSERT_TRUE(doc.OnOpenDocument(path));
  EXPECT_EQ(Stored(doc.Parts()), own.drawing);
  EXPECT_EQ(MeshBytes(doc.Mesh()), own.mesh);
}

// How many pixels of the view's picture are not the white background.
int Drawn(CPelkanView& view) {
  platform::RasterDC dc(400, 300, 0xFF00FF00);
  view.OnDraw(dc);
  int count = 0;
  for (std::uint32_t p : dc.Bits()) count += (p & 0xFFFFFF) != 0xFFFFFF;
  return count;
}

TEST_F(PelkanDoc, ViewShowsTheModelInEachDisplay) {
  ASSERT_TRUE(Open(Fixture("tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl", "cube.stl")));
  EXPECT_EQ(view.DrawModeName(), kModeWire);  // a solid keeps the chain's display
  EXPECT_GT(Drawn(view), 100);
  view.OnMessage(view::ViewMsg::Cmd(ID_DRAW_OPENGL));
  EXPECT_EQ(view.DrawModeName(), kModeShade);
  EXPECT_GT(Drawn(view), 10000);
  for (int mode : {ID_DRAW_HIDE, ID_DRAW_HIDE_DOT}) {
    view.OnMessage(view::ViewMsg::Cmd(mode));
    EXPECT_GT(Drawn(view), 100) << mode;
  }
  EXPECT_GT(view.VisibleLines().GetCount(), 0);
}

std::vector<std::string> Listing(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(PelkanDoc, EveryConvertCommandWritesItsFormat) {
  ASSERT_TRUE(Open(Fixture("tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl", "cube.stl")));
  // In table order; each output is checked by name and by a mark of its format.
  const struct {
    int id;
    const char* written;
    const char* mark;
  } cases[] = {
      {32031, "cube.3ds", "\x4d\x4d"},  // the main chunk
      {32032, "cube.obj", "f "},
      {32033, "cube.x3d", "<X3D"},
      {32034, "cube.dae", "<COLLADA"},
      {32035, "cube.wrl", "#VRML"},
      {32047, "cube.zip", "PK"},  // the package named as it is written
      {32048, "cube.zae", "PK"},
      {32049, "cube.stl.zip", "PK"},  // cube.zip exists: beside the document's name
      {32051, "cube.nxr", "<"},
      {32066, "cube.qpl", ""},
      {32067, "cube.qpx", ""},
      {32068, "cube.qmo", ""},
      {32069, "cube.qx3", ""},
      {32084, "cube.stl.stl", ""},
      {32085, "cube.dxf", "3DFACE"},  // a solid goes through the model's export
      {32087, "cube.svg", "<svg"},
      {32088, "cube.png", "\x89PNG"},
      {32089, "cube.emf", " EMF"},  // the header's signature
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(doc.IsCommandEnabled(c.id)) << c.written;
    EXPECT_TRUE(doc.OnConvertCommand(c.id)) << c.written;
    const std::string text = Read(folder / c.written);
    EXPECT_FALSE(text.empty()) << c.written;
    EXPECT_NE(text.find(c.mark), std::string::npos) << c.written << ": " << text.substr(0, 80);
  }
  EXPECT_TRUE(host.boxes.empty());
  // The SVG drawing of a solid lies in the plane it is seen in: no depth left.
  EXPECT_EQ(view.DrawModeName(), kModeHide);
  // The document itself is never changed.
  EXPECT_EQ(
      Read(folder / "cube.stl"),
      Read(quenta_test::source_root() / "tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl"));
}

TEST_F(PelkanDoc, OverwriteIsAskedFirst) {
  ASSERT_TRUE(Open(Fixture("tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl", "cube.stl")));
  std::ofstream(folder / "cube.stl.stl") << "keep";
  host.answer = platform::id_no;
  EXPECT_FALSE(doc.OnConvertCommand(32084));
  EXPECT_EQ(Read(folder / "cube.stl.stl"), "keep");
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].find(L"cube.stl.stl"), std::wstring::npos);
  host.answer = platform::id_yes;
  EXPECT_TRUE(doc.OnConvertCommand(32084));
  EXPECT_GT(Read(folder / "cube.stl.stl").size(), 84u);
}

TEST_F(PelkanDoc, FailuresAreShownAndLeaveNothing) {
  // No document: nothing written, nothing said.
  EXPECT_FALSE(doc.ConvertTo((folder / "none.stl").wstring()));
  EXPECT_TRUE(host.boxes.empty());

  ASSERT_TRUE(Open(Fixture("tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl", "cube.stl")));
  const auto before = Listing(folder);
  for (const char* name : {"cube.dib", "cube.xyz"}) {
    EXPECT_FALSE(doc.ConvertTo((folder / name).wstring())) << name;
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes.back(), L"この形式では保存できません\n" + (folder / name).wstring());
  }
  EXPECT_EQ(Listing(folder), before);

  // A place that takes no file: said at once for every route, the display
  // kept, nothing left behind (a file stands where a folder should).
  std::ofstream(folder / "blocker") << "a file";
  const auto withBlocker = Listing(folder);
  for (const char* name : {"cube.stl", "cube.qpl", "cube.qpx", "cube.3ds", "cube.zae", "cube.zip",
                           "cube.png", "cube.svg", "cube.obj"}) {
    const std::wstring out = (folder / "blocker" / name).wstring();
    EXPECT_FALSE(doc.ConvertTo(out)) << name;
    EXPECT_EQ(host.boxes.back(), L"ファイルに保存できません\n" + out);
  }
  EXPECT_EQ(view.DrawModeName(), kModeWire);
  EXPECT_EQ(Listing(folder), withBlocker);
  // A folder in the output's place: the convert command says so too.
  fs::create_directory(folder / "cube.stl.stl");
  EXPECT_FALSE(doc.OnConvertCommand(32084));
  EXPECT_EQ(host.boxes.back(), L"ファイルに保存できません\n" + (folder / "cube.stl.stl").wstring());

  // A file that is not there cannot be read.
  EXPECT_FALSE(Open((folder / "missing.stl").wstring()));
  EXPECT_EQ(host.boxes.back(),
            L"ファイルを開くことができません......." + (folder / "missing.stl").wstring());

  // A file nothing reads: the message, then an empty document without a path.
  std::ofstream(folder / "notes.xyz") << "just words\n";
  EXPECT_FALSE(Open((folder / "notes.xyz").wstring()));
  EXPECT_EQ(host.boxes.back(),
            L"この形式はサポートしていません\n" + (folder / "notes.xyz").wstring());
  EXPECT_EQ(doc.Parts().GetCount(), 0);
  EXPECT_EQ(doc.Mesh().GetCount(), 0);
  EXPECT_TRUE(doc.GetPathName().empty());
  EXPECT_FALSE(doc.IsCommandEnabled(32085));
  EXPECT_FALSE(doc.ConvertTo((folder / "after.dxf").wstring()));
}

// Also what the read ahead read: its notices come with its model.
TEST_F(PelkanDoc, FilesThatAreNotWhatTheirNamesSayGetTheirMessage) {
  for (const quenta_test::FileWithNotice& file : quenta_test::WriteFilesWithNotices(folder)) {
    for (const bool ahead : {false, true}) {
      SCOPED_TRACE(file.path.string() + (ahead ? " read ahead" : ""));
      host.boxes.clear();
      CPelkanDoc opened;
      std::optional<OpenedMesh> read;
      if (ahead) {
        read = ReadOpenedMesh(file.path.wstring());
        opened.takeReadAhead = [&read](const std::wstring&) { return std::move(read); };
      }
      EXPECT_EQ(opened.OnOpenDocument(file.path.wstring()), file.opens);
      EXPECT_EQ(host.boxes, std::vector<std::wstring>{file.notice});
      EXPECT_EQ(opened.Mesh().GetCount() > 0, file.opens);
    }
  }
}

// A host that counts the work files while its message box is shown.
class CountingHost : public quenta_test::AnsweringHost {
 public:
  int message_box(const std::wstring& text, const std::wstring& caption,
                  std::uint32_t type) override {
    filesWhileShown.push_back(ConversionWorkFiles());
    return AnsweringHost::message_box(text, caption, type);
  }
  std::vector<int> filesWhileShown;
};

// A zip bomb (a 2 GiB member in 2 MB) is refused before anything is
// inflated, and the message says why; an archive nothing reads is unpacked
// once and gone before the message is shown (both stayed in the temporary
// folder, twice, while it was).
TEST_F(PelkanDoc, ArchivesThatGiveNothingLeaveNothingAndSayWhy) {
  CountingHost counting;
  const platform::ScopedHost shown(counting);
  const int before = ConversionWorkFiles();
  ASSERT_TRUE(quenta_test::WriteZipBomb((folder / "bomb.zip").string(), "model.stl", 2048));
  const std::wstring bomb = (folder / "bomb.zip").wstring();
  EXPECT_FALSE(Open(bomb));
  ASSERT_EQ(counting.boxes.size(), 1u);
  EXPECT_TRUE(counting.boxes[0].starts_with(L"この形式はサポートしていません\n" + bomb +
                                            L"\narchive unpacks too large: to 2147483648 bytes"))
      << counting.boxes[0];
  EXPECT_EQ(counting.filesWhileShown, std::vector<int>{before});

  fs::create_directories(folder / "nothing");
  std::ofstream(folder / "nothing" / "model.mbl") << "no model\n";
  ASSERT_TRUE(Zip_Create((folder / "nothing").wstring(), (folder / "nothing.zip").wstring()));
  PelkanReadAhead readAhead((folder / "nothing.zip").wstring());
  doc.takeReadAhead = [&readAhead](const std::wstring& file) { return readAhead.Take(file); };
  EXPECT_FALSE(Open((folder / "nothing.zip").wstring()));
  ASSERT_EQ(counting.boxes.size(), 2u);
  EXPECT_EQ(counting.boxes[1],
            L"この形式はサポートしていません\n" + (folder / "nothing.zip").wstring());
  EXPECT_EQ(counting.filesWhileShown.back(), before);
  EXPECT_EQ(ConversionWorkFiles(), before);
}

TEST_F(PelkanDoc, FlatDrawingFacesTheViewerAndKeepsTo2DOutputs) {
  // Two lines in the x-y plane.
  std::ofstream(folder / "plan.dxf")
      << "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n100\n21\n0\n31\n0\n"
         "0\nLINE\n8\n0\n10\n100\n20\n0\n30\n0\n11\n100\n21\n50\n31\n0\n0\nENDSEC\n0\nEOF\n";
  ASSERT_TRUE(Open((folder / "plan.dxf").wstring()));
  EXPECT_TRUE(doc.IsFlat());
  // Its preview is the drawing's own 2D picture, as the converter draws it.
  const std::wstring plan = (folder / "plan.dxf").wstring();
  const fs::path preview = CacheFile::GetCF_Name(plan.c_str(), 0);
  const std::string written = Read(preview);
  ASSERT_FALSE(written.empty());
  fs::remove(preview);
  EXPECT_EQ(Convert3D::MakeThumbnail(doc.Parts(), plan.c_str()), preview.wstring());
  EXPECT_EQ(Read(preview), written);
  EXPECT_EQ(view.DrawModeName(), kModeWire);
  EXPECT_EQ(view.GetEye().eye.z, 10000);  // seen from above
  EXPECT_FALSE(doc.IsCommandEnabled(32031));
  EXPECT_TRUE(doc.IsCommandEnabled(32085));
  EXPECT_EQ(doc.ExportFilter(),
            L"EMF|*.emf|BMP|*.bmp|BMP|*.png|qpl|*.qpl|qpx|*.qpx|すべてのファイル (*.*)|*.*||");
  EXPECT_TRUE(doc.OnConvertCommand(32088));
  EXPECT_EQ(Read(folder / "plan.png").substr(1, 3), "PNG");
  EXPECT_TRUE(doc.OnConvertCommand(32087));
  EXPECT_NE(Read(folder / "plan.svg").find("<svg"), std::string::npos);
  // A flat model never reaches the packages.
  EXPECT_FALSE(doc.ConvertTo((folder / "plan.zip").wstring()));
  EXPECT_FALSE(fs::exists(folder / "plan.zip"));
  EXPECT_EQ(host.boxes.back(), L"この形式では保存できません\n" + (folder / "plan.zip").wstring());
}

// A frame of width x height in the x-z plane, as the front view sees it.
PartsA FrontFrame(double width, double height) {
  Parts part;
  part.SetLine(P3(0, 0, 0), P3(width, 0, 0));
  part.SetLine(P3(width, 0, 0), P3(width, 0, height));
  part.SetLine(P3(width, 0, height), P3(0, 0, height));
  part.SetLine(P3(0, 0, height), P3(0, 0, 0));
  PartsA parts;
  parts.Add(Parts1(part, 0, 0, L""));
  return parts;
}

TEST(PelkanCopy, FitsTheDrawingIntoTheWindowWithItsAspect) {
  const PartsA wide = FrontFrame(400, 200), tall = FrontFrame(200, 400);
  const Eye front = PresetEye('f');
  const struct {
    const PartsA* parts;
    int width, height;  // the window
    int u, v;           // the picture
  } cases[] = {
      {&wide, 400, 300, 400, 200},       // as wide as the window
      {&tall, 400, 300, 150, 300},       // as tall as the window
      {&wide, 0, 0, 100, 50},            // no window: 100 x 100
      {&wide, 5, 5, 10, 10},             // both below 10: 10 x 10, and at least 10
      {&wide, 5, 300, 300, 150},         // a side below 10 takes the other's
      {&wide, 400, 5, 400, 200},         //
      {&wide, 30000, 300, 10000, 10000}  // at most 10000
  };
  for (const auto& c : cases) {
    Scale scale;
    platform::Rect rect{0, 0, c.width, c.height};
    Clip_FitScale(scale, *c.parts, front, rect);
    EXPECT_EQ(rect, (platform::Rect{0, 0, c.u, c.v})) << c.width << " x " << c.height;
  }
  // The projected frame is centred in the picture, y upward.
  Scale scale;
  platform::Rect rect{0, 0, 400, 300};
  Clip_FitScale(scale, wide, front, rect);
  const R4 projected = Clip_Projection(wide, front).GetLBRT(wide.GetExtent());
  const P2 topLeft = scale.PsD(projected.l, projected.t);
  const P2 bottomRight = scale.PsD(projected.r, projected.b);
  EXPECT_NEAR((topLeft.x + bottomRight.x) / 2, 200, 1e-6);
  EXPECT_NEAR((topLeft.y + bottomRight.y) / 2, 100, 1e-6);
  EXPECT_GE(topLeft.x, 0);
  EXPECT_LT(topLeft.y, bottomRight.y);
  EXPECT_LE(bottomRight.x, 400);
  // A line seen end on has no aspect: a square; one seen upright, the
  // narrowest picture.
  Parts depth, upright;
  depth.SetLine(P3(5, 0, 5), P3(5, 100, 5));
  upright.SetLine(P3(5, 0, 0), P3(5, 0, 100));
  PartsA dot, bar;
  dot.Add(Parts1(depth, 0, 0, L""));
  bar.Add(Parts1(upright, 0, 0, L""));
  rect = {0, 0, 400, 300};
  Clip_FitScale(scale, dot, front, rect);
  EXPECT_EQ(rect, (platform::Rect{0, 0, 300, 300}));
  rect = {0, 0, 400, 300};
  Clip_FitScale(scale, bar, front, rect);
  EXPECT_EQ(rect, (platform::Rect{0, 0, 10, 300}));
}

// How many pixels of the picture are not white.
int Inked(const q_DIB& dib) {
  int count = 0;
  for (std::uint32_t p : dib.Pixels()) count += (p & 0xFFFFFF) != 0xFFFFFF;
  return count;
}

TEST_F(PelkanDoc, CopyPutsThePicturesOfTheDisplay) {
  ASSERT_TRUE(Open(Fixture("tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl", "cube.stl")));
  const view::ClipObjects& held = window.clipboard.held;

  // Before any zoom a line display is fitted into the window with the
  // drawing's aspect; a bitmap and a WMF, no EMF.
  view.OnMessage(view::ViewMsg::Cmd(view::ID_EDIT_COPY));
  ASSERT_EQ(window.clipboard.puts, 1);
  Scale fitted;
  platform::Rect rect{0, 0, 400, 300};
  const CPelkanView::Content content = view.CurrentContent();
  Clip_FitScale(fitted, content.parts, content.eye, rect);
  EXPECT_EQ(held.bitmap.GetWidth(), rect.right);
  EXPECT_EQ(held.bitmap.GetHeight(), rect.bottom);
  EXPECT_GT(Inked(held.bitmap), 100);
  EXPECT_FALSE(held.metaFilePict.empty());
  EXPECT_TRUE(held.enhMetaFile.empty());

  // An empty window copies at the size fitted into 256 x 256.
  window.Resize(0, 0);
  view.OnMessage(view::ViewMsg::Cmd(view::ID_EDIT_COPY));
  EXPECT_EQ(std::max(held.bitmap.GetWidth(), held.bitmap.GetHeight()), 256);
  window.Resize(400, 300);

  // The shaded display: all three forms, the window's size.
  view.OnMessage(view::ViewMsg::Cmd(ID_DRAW_OPENGL));
  view.OnMessage(view::ViewMsg::Cmd(view::ID_EDIT_COPY));
  EXPECT_EQ(held.bitmap.GetWidth(), 400);
  EXPECT_EQ(held.bitmap.GetHeight(), 300);
  EXPECT_GT(Inked(held.bitmap), 10000);
  EXPECT_FALSE(held.metaFilePict.empty());
  EXPECT_FALSE(held.enhMetaFile.empty());

  // A clipboard held elsewhere changes nothing.
  window.clipboard.heldElsewhere = true;
  view.OnMessage(view::ViewMsg::Cmd(view::ID_EDIT_COPY));
  EXPECT_EQ(window.clipboard.puts, 3);
}

// The upload server is a loopback one, trusted through the upload settings.
TEST_F(PelkanDoc, UploadCommandSendsTheModelAndCopiesItsAddress) {
  loopback::Server server;
  const std::string settings = platform::to_utf8(UF_get_ini_path());
  fs::remove(settings);
  SetUploadSetting(L"server", platform::from_utf8(server.host_port()));
  SetUploadSetting(L"php_fn", L"/up/upload.php");
  SetUploadSetting(L"self_certificate", TestCaFile());
  platform::FakeHost fake;
  platform::ScopedHost scopedFake(fake);
  ASSERT_TRUE(Open(Fixture("tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl", "cube.stl")));
  EXPECT_TRUE(doc.IsCommandEnabled(32201));

  ASSERT_TRUE(doc.OnUploadCommand(32201));
  std::string sent;
  for (const auto& request : server.requests()) sent += request.body;
  for (const char* name : {"_check.txt", "cube.htm", ".qmo\"", "cube.emf", ".svg\"", "-index.htm"})
    EXPECT_NE(sent.find(name), std::string::npos) << name;
  EXPECT_EQ(fake.clipboard, UF_get_open_up_path() + UF_get_user_name() + L"-index.htm");
  EXPECT_FALSE(doc.OnUploadCommand(32205));
  fs::remove(settings);
}

}  // namespace
