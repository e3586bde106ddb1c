/*
 * Exercises PartsA_C3D: reading and writing models by file extension, the cache that both imports
 * and exports write, the previews drawn along with it, and the edges and wires made from faces.
 * Most cache tests follow one path: Import a small STL, which writes a cache stamped with the
 * source's time, then Import again and ask GetName which file was read, the source or the cache.
 * The cache and VRML switches are static and so shared by all models, which is why the fixture
 * sets the cache switch around each test. Tests of the format readers turn the cache off first,
 * since a cached copy would otherwise answer for the reader.
 */
#include "convert/parts_c3d.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include "formats/3ds_stl_off/stl_drawing.h"
#include "foundation/cache_file.h"
#include "foundation/file_status.h"
#include "platform/emf_player.h"
#include "tests/support/counted_waits.h"
#include "tests/support/peer_programs.h"

namespace {

namespace fs = std::filesystem;

// A closed tetrahedron, or with `flat` a single triangle in z = 0.
PartsA Solid(bool flat) {
  Parts1 part;
  const P3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0), d(0, 0, 1);
  // The corners run so that the normals point outward: a, c, b gives (0, 0, -1) for the bottom.
  // Each side shared by two faces is therefore run in opposite directions, as a closed solid
  // needs.
  part.SetFace(a, c, b);
  if (!flat) {
    part.SetFace(a, b, d);
    part.SetFace(b, c, d);
    part.SetFace(c, a, d);
  }
  PartsA model;
  model.Add(part);
  return model;
}

// Gives each test a scratch folder named after it, with subfolders "one" and "two" so that two
// files can share a name and differ by folder alone.
class PartsC3D : public ::testing::Test {
 protected:
  void SetUp() override {
    folder =
        fs::temp_directory_path() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder);
    fs::create_directories(folder / "one");
    fs::create_directories(folder / "two");
    // On for every test here; a test that needs the source itself read turns it off in its body.
    PartsA_C3D::SetUseCache(1);
  }
  void TearDown() override {
    // The switch outlives the model objects, so it is turned off here for whatever runs next in
    // this process.
    PartsA_C3D::SetUseCache(0);
    fs::remove_all(folder);
  }

  // Writes a.stl into the given subfolder, over one already there, and returns its path. The
  // closed form reads back as 4 faces and the flat one as 1, so a face count tells which content
  // was read.
  std::wstring Stl(const char* sub, bool flat) {
    const std::wstring path = (folder / sub / "a.stl").wstring();
    EXPECT_EQ(PartsA_ToSTL(Solid(flat), path.c_str()), 1);
    return path;
  }

  static void SetTime(const std::wstring& path, fs::file_time_type t) {
    fs::last_write_time(path, t);
  }

  fs::path folder;
};

TEST_F(PartsC3D, SecondImportOfUnchangedFileIsServedFromCache) {
  const std::wstring path = Stl("one", false);
  PartsA_C3D model;
  ASSERT_EQ(model.Import(path.c_str()), 1);
  EXPECT_EQ(model.GetName(), path);
  EXPECT_EQ(model.GetFaceCount(), 4);
  EXPECT_GT(model.GetEdgeCount(), 0);  // the 3D finish made the ridges
  const std::wstring cache = PartsA_C3D::GetCacheName(path.c_str());
  ASSERT_TRUE(FileIsExist(cache, 0));
  // The cache takes the source's time, not the time of its writing; the check for a current cache
  // compares these two.
  EXPECT_EQ(F_Stat::GetMTime(cache.c_str()), F_Stat::GetMTime(path.c_str()));

  PartsA_C3D again;
  ASSERT_EQ(again.Import(path.c_str()), 1);
  // GetName gives the file really read, so the cache's name here proves the source was not parsed
  // again.
  EXPECT_EQ(again.GetName(), cache);
  EXPECT_EQ(again.GetFaceCount(), 4);
  EXPECT_EQ(again.GetEdgeCount(), model.GetEdgeCount());
}

// The cache is current while its time lies within 3 seconds of the source's.
TEST_F(PartsC3D, ChangedFileIsReadAfresh) {
  const std::wstring path = Stl("one", false);
  PartsA_C3D model;
  ASSERT_EQ(model.Import(path.c_str()), 1);
  const std::wstring cache = PartsA_C3D::GetCacheName(path.c_str());
  const fs::file_time_type t = fs::last_write_time(path);
  // Exactly 3 seconds apart still counts as current; the 4 seconds set below do not, which pins
  // the limit as inclusive.
  SetTime(cache, t - std::chrono::seconds(3));
  ASSERT_EQ(model.Import(path.c_str()), 1);
  EXPECT_EQ(model.GetName(), cache);

  SetTime(cache, t - std::chrono::seconds(4));
  ASSERT_EQ(model.Import(path.c_str()), 1);
  EXPECT_EQ(model.GetName(), path);
  // Cached again with the source's time.
  EXPECT_EQ(F_Stat::GetMTime(cache.c_str()), F_Stat::GetMTime(path.c_str()));

  // A source written anew (another size) has a cache entry of its own.
  Stl("one", true);
  // Ten seconds past t also lies outside the 3 second window around the earlier cache's stamp, so
  // that entry could not pass as current either.
  SetTime(path, t + std::chrono::seconds(10));
  ASSERT_EQ(model.Import(path.c_str()), 1);
  EXPECT_EQ(model.GetName(), path);
  EXPECT_EQ(model.GetFaceCount(), 1);
}

// A reader that finds its file replaced by another program right after
// reading it.
class ReplacedWhileRead : public PartsA_C3D {
 public:
  // Relies on Import calling ImportSTL through the virtual table: the replacement then happens
  // after the bytes are read and before Import comes to write its cache.
  explicit ReplacedWhileRead(std::function<void()> replace) : replace_(std::move(replace)) {}
  int ImportSTL(const wchar_t* pathName) override {
    const int read = PartsA_C3D::ImportSTL(pathName);
    replace_();
    return read;
  }

 private:
  std::function<void()> replace_;
};

// The cache holds what was read under the name and time of that file, or
// nothing: never the old content under the new file's stamp.
TEST_F(PartsC3D, AFileReplacedDuringTheReadIsNotCached) {
  const std::wstring path = Stl("one", false);
  const std::wstring other = (folder / "two" / "a.stl").wstring();
  const fs::file_time_type t = fs::last_write_time(path);
  ReplacedWhileRead model([&] {
    EXPECT_EQ(PartsA_ToSTL(Solid(true), other.c_str()), 1);
    // The new file gets the old one's time and, by the rename, its name, so neither a time nor a
    // name comparison can notice the change. The time must be set before the rename, so that the
    // file never stands at path with another stamp.
    fs::last_write_time(other, t);
    fs::rename(other, path);
  });
  ASSERT_EQ(model.Import(path.c_str()), 1);
  EXPECT_EQ(model.GetFaceCount(), 4);  // what was read

  PartsA_C3D again;
  ASSERT_EQ(again.Import(path.c_str()), 1);
  // A count of 4 here would mean that the tetrahedron had been cached for the triangle's file.
  EXPECT_EQ(again.GetFaceCount(), 1);  // the file as it is now
}

TEST_F(PartsC3D, UnreadableCacheGivesWayToTheSource) {
  const std::wstring path = Stl("one", false);
  PartsA_C3D model;
  ASSERT_EQ(model.Import(path.c_str()), 1);
  const std::wstring cache = PartsA_C3D::GetCacheName(path.c_str());
  const fs::file_time_type t = fs::last_write_time(cache);
  std::ofstream(fs::path(cache), std::ios::trunc) << "-1 0\r\n";
  // Overwriting changed the cache's time. Putting it back makes the cache look current, so that
  // Import gets as far as reading it and must fall back on failure.
  SetTime(cache, t);
  ASSERT_EQ(model.Import(path.c_str()), 1);
  EXPECT_EQ(model.GetName(), path);
  EXPECT_EQ(model.GetFaceCount(), 4);
  ASSERT_EQ(model.Import(path.c_str()), 1);  // cached anew
  EXPECT_EQ(model.GetName(), cache);
}

TEST_F(PartsC3D, SameNamedFileInAnotherFolderIsReadAfresh) {
  const std::wstring one = Stl("one", false);
  const std::wstring two = Stl("two", true);
  // With equal times, only the cache's name can keep the two files apart.
  SetTime(two, fs::last_write_time(one));
  EXPECT_NE(PartsA_C3D::GetCacheName(one.c_str()), PartsA_C3D::GetCacheName(two.c_str()));
  PartsA_C3D model;
  ASSERT_EQ(model.Import(one.c_str()), 1);
  // The first import writes the cache and the second is served from it.
  ASSERT_EQ(model.Import(one.c_str()), 1);
  EXPECT_NE(model.GetName(), one);  // from the cache
  ASSERT_EQ(model.Import(two.c_str()), 1);
  EXPECT_EQ(model.GetName(), two);
  EXPECT_EQ(model.GetFaceCount(), 1);
}

TEST_F(PartsC3D, UnreadableFileGivesZeroAndNoCache) {
  const std::wstring missing = (folder / "one" / "missing.stl").wstring();
  const std::wstring garbage = (folder / "one" / "garbage.3ds").wstring();
  std::ofstream(fs::path(garbage)) << "not a 3ds file";
  for (const std::wstring& path : {missing, garbage}) {
    PartsA_C3D model;
    // Starts with a part in the model, so that the count of 0 below shows a failed import also
    // empties what was there.
    model.Add(Parts1());
    EXPECT_EQ(model.Import(path.c_str()), 0);
    EXPECT_EQ(model.GetCount(), 0);
    EXPECT_FALSE(FileIsExist(PartsA_C3D::GetCacheName(path.c_str()), 0));
  }
}

TEST_F(PartsC3D, SettingOffReadsTheSourceYetWritesTheCache) {
  PartsA_C3D::SetUseCache(0);
  const std::wstring path = Stl("one", false);
  EXPECT_EQ(PartsA_C3D::GetReadName(path.c_str()), path);
  PartsA_C3D model;
  ASSERT_EQ(model.Import(path.c_str()), 1);
  ASSERT_EQ(model.Import(path.c_str()), 1);
  // By the second import a current cache exists, yet the source is still the file read.
  EXPECT_EQ(model.GetName(), path);
  EXPECT_TRUE(FileIsExist(PartsA_C3D::GetCacheName(path.c_str()), 0));
}

TEST_F(PartsC3D, ImportRefreshesThePreviewsOfSourceAndCache) {
  const std::wstring path = Stl("one", false);
  PartsA_C3D model;
  ASSERT_EQ(model.Import(path.c_str()), 1);
  const std::wstring cache = PartsA_C3D::GetCacheName(path.c_str());
  for (const std::wstring& file : {path, cache}) {
    const fs::path preview = CacheFile::GetCF_Name(file.c_str(), 0);
    ASSERT_TRUE(fs::exists(preview)) << preview;
    EXPECT_TRUE(platform::LoadEnhMetaFile(preview.wstring()).has_value());
    // Compared in whole seconds, so a fraction lost when the stamp is copied does not matter.
    EXPECT_EQ(std::chrono::floor<std::chrono::seconds>(fs::last_write_time(preview)),
              std::chrono::floor<std::chrono::seconds>(fs::last_write_time(file)));
  }
  // A second import, served from the cache, draws the source's preview anew.
  const fs::path preview = CacheFile::GetCF_Name(path.c_str(), 0);
  // Removed so that its presence after the next import can only come from that import.
  fs::remove(preview);
  ASSERT_EQ(model.Import(path.c_str()), 1);
  EXPECT_TRUE(fs::exists(preview));
}

TEST_F(PartsC3D, CacheGivesZeroOnlyWhenNothingWasWritten) {
  // Folders where the previews should be: they cannot be made.
  const std::wstring path = Stl("one", false);
  const fs::path cache = PartsA_C3D::GetCacheName(path.c_str());
  for (const std::wstring& file : {path, cache.wstring()})
    fs::create_directories(CacheFile::GetCF_Name(file.c_str(), 0));
  PartsA_C3D model;
  model = Solid(false);
  // The previews fail but the cache text is written, and one success is enough for 1.
  EXPECT_EQ(model.WriteCache(path.c_str()), 1);
  // A folder where the cache file should be: its text cannot be written
  // either (after the writer's wait for the file), and none is left.
  fs::remove(cache);
  fs::create_directories(cache);
  // Has to be alive during the WriteCache call below, whose waits it adds up.
  const quenta_test::CountedWaits waits;
  EXPECT_EQ(model.WriteCache(path.c_str()), 0);
  EXPECT_EQ(waits.waited_ms(), 9900u);
  EXPECT_TRUE(fs::is_empty(cache));
  // The folder put at the cache's name is listed here too and passes by its own extension.
  for (const auto& entry : fs::directory_iterator(cache.parent_path())) {
    EXPECT_EQ(entry.path().extension(), ".qpx") << entry.path();  // no temporary left
  }
  fs::remove(cache);
}

TEST_F(PartsC3D, QpxIsItsOwnCacheAndRoundTrips) {
  const std::wstring qpx = (folder / "one" / "m.QPX").wstring();
  EXPECT_EQ(PartsA_C3D::GetCacheName(qpx.c_str()), qpx);
  PartsA_C3D model;
  model = Solid(false);
  ASSERT_EQ(model.Export(qpx.c_str()), 1);
  PartsA_C3D back;
  ASSERT_EQ(back.Import(qpx.c_str()), 1);
  EXPECT_EQ(back.GetName(), qpx);
  EXPECT_EQ(back.GetFaceCount(), 4);
  // One entry means that neither the export nor the import put a second file beside the model.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "one"), fs::directory_iterator()), 1);
}

TEST_F(PartsC3D, VrmlOneOnlyWhereSwitchedOnAndReadBack) {
  PartsA_C3D model;
  model = Solid(false);
  const std::wstring path = (folder / "one" / "m.wrl").wstring();
  EXPECT_EQ(model.ExportVRM(path.c_str()), 0);
  PartsA_C3D::SetWriteVRM(true);
  EXPECT_EQ(model.ExportVRM((folder / "one" / "m.stl").wstring().c_str()), 0);
  EXPECT_EQ(model.Export(path.c_str()), 1);
  // TearDown does not reset this switch, so it goes off before the first ASSERT that could leave
  // the test early.
  PartsA_C3D::SetWriteVRM(false);
  PartsA_C3D::SetUseCache(0);
  PartsA_C3D back;
  ASSERT_EQ(back.Import(path.c_str()), 1);
  EXPECT_EQ(back.GetFaceCount(), 4);
}

TEST_F(PartsC3D, DispatchByExtension) {
  PartsA_C3D model;
  model = Solid(false);
  // m.wrl is refused only because the VRML switch is off; the test above writes it with the switch
  // on.
  for (const char* name : {"m.wrl", "m.nxr", "m.qx3", "m.svgz", "m.xyz"}) {
    const std::wstring path = (folder / "one" / name).wstring();
    EXPECT_EQ(model.Export(path.c_str()), 0) << name;
    EXPECT_FALSE(fs::exists(path)) << name;
  }
  for (const char* name : {"m.off", "m.obj", "m.dxf", "m.3ds", "m.x3d", "m.dae", "m.SVG"}) {
    const std::wstring path = (folder / "two" / name).wstring();
    EXPECT_EQ(model.Export(path.c_str()), 1) << name;
    EXPECT_TRUE(FileIsExist(PartsA_C3D::GetCacheName(path.c_str()), 0)) << name;
  }
  // The exports above left caches, which would hide a broken reader.
  PartsA_C3D::SetUseCache(0);
  for (const char* name : {"m.off", "m.obj", "m.dxf", "m.3ds"}) {
    PartsA_C3D back;
    const std::wstring path = (folder / "two" / name).wstring();
    ASSERT_EQ(back.Import(path.c_str()), 1) << name;
    EXPECT_EQ(back.GetFaceCount(), 4) << name;
  }
  // The forms we do not read back are read by a peer.
  for (const char* name : {"m.x3d", "m.dae"}) {
    const auto counts = AssimpCounts(folder / "two" / name);
    // A missing count becomes -1 and fails the comparison, where at() alone would throw.
    EXPECT_EQ(counts.count("Faces") ? counts.at("Faces") : -1, 4) << name;
  }
  // The faces of a drawing come back from SVG as closed outlines.
  PartsA_C3D drawing;
  ASSERT_EQ(drawing.Import((folder / "two" / "m.SVG").wstring().c_str()), 1);
  EXPECT_GT(drawing.GetPolylineCount(), 0);
  // An XML file of no known root, and one whose reader is not built.
  const std::wstring xml = (folder / "one" / "m.xml").wstring();
  std::ofstream(fs::path(xml)) << "<?xml version=\"1.0\"?>\n<svg/>\n";
  EXPECT_EQ(model.Import(xml.c_str()), 0);
  EXPECT_EQ(PartsA_C3D::IsSupportLoad(L"a.STL"), 1);
  // Answers 0 although Export wrote m.x3d above, so this is not a list of all that Export can
  // write.
  EXPECT_EQ(PartsA_C3D::IsSupportSave(L"a.x3d"), 0);
}

TEST_F(PartsC3D, RidgesAndWires) {
  PartsA_C3D flat;
  flat = Solid(true);
  EXPECT_EQ(flat.MakeEdge(0), 1);
  // A lone triangle has no side between two faces, so MakeEdge(0) finds nothing and still returns
  // 1; MakeEdge(1) takes its open sides too.
  EXPECT_EQ(flat.GetEdgeCount(), 0);
  EXPECT_EQ(flat.MakeEdge(1), 1);
  EXPECT_GT(flat.GetEdgeCount(), 0);
  PartsA_C3D empty;
  EXPECT_EQ(empty.MakeEdge(1), 1);
  EXPECT_EQ(empty.GetEdgeCount(), 0);

  PartsA_C3D wire;
  wire = Solid(false);
  ASSERT_EQ(wire.MakeWire(), 1);
  EXPECT_EQ(wire.GetLineCount(), 12);  // three per face, shared sides twice
  ASSERT_EQ(wire.MakeWire(), 1);
  // A second call leaves 12 lines, not 24: the wires are not added on top of the earlier ones.
  EXPECT_EQ(wire.GetLineCount(), 12);
}

}  // namespace

TEST_F(PartsC3D, SvgPolylineDrawingSavedAsDxfKeepsItsLines) {
  const fs::path svg = folder / "one/plan.svg";
  std::ofstream(svg) << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
                        "<polyline points=\"10,10 90,10 90,90\" stroke=\"red\" fill=\"none\"/>"
                        "</svg>";
  PartsA_C3D drawing;
  ASSERT_EQ(drawing.Import(svg.wstring().c_str()), 1);
  ASSERT_FALSE(drawing.IsEmpty());
  const fs::path dxf = folder / "one/plan.dxf";
  ASSERT_EQ(drawing.Export(dxf.wstring().c_str()), 1);
  std::ifstream in(dxf);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto entities = text.find("ENTITIES");
  ASSERT_NE(entities, std::string::npos);
  // Keeps only the text from ENTITIES to the next ENDSEC, so that a match in another section does
  // not count as a drawn line.
  const std::string body = text.substr(entities, text.find("ENDSEC", entities) - entities);
  EXPECT_TRUE(body.find("LINE") != std::string::npos || body.find("POLYLINE") != std::string::npos)
      << body;
}
