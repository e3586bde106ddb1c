#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <span>
#include <tuple>

#include "formats/3ds_stl_off/stl_mesh.h"
#include "model/pgons.h"
#include "tests/formats/3ds_stl_off/test_files.h"
#include "tests/formats/3ds_stl_off/test_models.h"

namespace {

std::string Facet(const std::string& color) {
  std::string f = F32(0) + F32(0) + F32(1);
  for (int k = 0; k < 3; ++k) f += F32(float(k)) + F32(float(k == 1)) + F32(0);
  return f + color;
}

std::string Binary(const std::string& header, std::uint32_t count, const std::string& records) {
  std::string h = header;
  h.resize(80, '\0');
  return h + U32(count) + records;
}

}  // namespace

TEST(StlColor, PacksAndUnpacks) {
  EXPECT_EQ(To_STL_Color(0x4080C0), 0xE208);
  EXPECT_EQ(STL_Color_To(0xE208), 0x4080C0u);
  EXPECT_EQ(To_STL_Color(0xC08040), 0xA218);
  EXPECT_EQ(To_STL_Color(0x070707), 0x8000);
  EXPECT_EQ(STL_Color_To(0x7FFF), 0u);
  EXPECT_EQ(STL_Color_To(0x8000), 0u);
}

TEST(StlType, SizeFirstThenSolidThenBinary) {
  const std::string one = Facet(U16(0));
  struct Case {
    std::string bytes;
    bool binary;
  } cases[] = {
      {Binary("solid but binary", 1, one), true},  // the size decides first
      {Binary("", 0, ""), true},                   // 84 bytes, no facets
      {"solid x\nendsolid\n", false},              // text
      {"  \xEF\xBB\xBFSOLID x\n", true},           // the mark must come first
      {"\xEF\xBB\xBF  SoLiD x\n", false},          // any case, after white space
      {Binary("", 5, one), true},                  // short: not "solid", so binary
      {"garbage", true},
  };
  for (const Case& c : cases) EXPECT_EQ(STL_IsBinary(c.bytes), c.binary) << c.bytes;
}

// Files are what their bytes say, not their names: a picture named .stl is
// not STL and gives nothing; a binary file cut short, or an ASCII one cut
// off inside its solid, gives what it holds and says so.
TEST(StlForm, FilesThatAreNotWhatTheirNamesSay) {
  const std::string cube = ReadBytes(DataPath("admesh_cube_binary.stl"));
  const std::string text = ReadBytes(DataPath("assimp_cube_ascii.stl"));
  const std::string solidHeader = "solid cube" + cube.substr(10);
  struct Case {
    const char* name;
    std::string bytes;
    STL_Form form;
    STL_Fault fault;
    std::size_t facets;
  } cases[] = {
      {"binary", cube, STL_Form::binary, STL_Fault::none, 12},
      {"ascii", text, STL_Form::ascii, STL_Fault::none, 12},
      {"records past the count", cube + cube.substr(84, 50), STL_Form::binary, STL_Fault::none, 12},
      {"binary cut short", cube.substr(0, 84 + 50 * 5 + 20), STL_Form::binary, STL_Fault::cut_short,
       5},
      {"header of solid, cut short", solidHeader.substr(0, 84 + 50 * 7), STL_Form::binary,
       STL_Fault::cut_short, 7},
      {"ascii cut off", text.substr(0, text.find("endloop", text.size() / 2) + 9), STL_Form::ascii,
       STL_Fault::cut_short, 7},
      {"ascii without endsolid", text.substr(0, text.rfind("endsolid")), STL_Form::ascii,
       STL_Fault::cut_short, 12},
      {"jpeg", ReadBytes(quenta_test::source_root() / "tests/image/data/jpeg420.jpg"),
       STL_Form::not_stl, STL_Fault::not_stl, 0},
      {"png", ReadBytes(DataPath("wood.png")), STL_Form::not_stl, STL_Fault::not_stl, 0},
      {"text", ReadBytes(DataPath("src.obj")), STL_Form::not_stl, STL_Fault::not_stl, 0},
      {"empty", "", STL_Form::not_stl, STL_Fault::not_stl, 0},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(STL_FormOf(c.bytes), c.form);
    EXPECT_EQ(STL_Read(c.bytes).facets.size(), c.facets);
    WriteBytes(dir / "model.stl", c.bytes);
    STL_Fault fault = STL_Fault::none;
    const GonsA mesh = STL_ToGonsA(Wide(dir / "model.stl").c_str(), &fault);
    EXPECT_EQ(fault, c.fault);
    EXPECT_EQ(mesh.empty() ? 0u : mesh[0].Polys().size(), c.facets);
    EXPECT_EQ(bool(STL_ToTriangleStream(Wide(dir / "model.stl").c_str())), c.facets > 0);
  }
  const std::wstring path = L"/m/photo.stl";
  EXPECT_EQ(STL_FaultText(STL_Fault::not_stl, path),
            L"STL ファイルでない可能性があります... " + path);
  EXPECT_EQ(STL_FaultText(STL_Fault::cut_short, path),
            L"STL ファイルが途中で終わっています。読めたところまでを開きます... " + path);
  EXPECT_EQ(STL_FaultText(STL_Fault::none, path), L"");
}

TEST(StlRead, FixturesOfOtherProgramsReadAsOneCube) {
  for (const char* name : {"assimp_cube_ascii.stl", "assimp_cube_binary.stl",
                           "admesh_cube_ascii.stl", "admesh_cube_binary.stl"}) {
    const GonsA g = STL_ToGonsA(Wide(DataPath(name)).c_str());
    ASSERT_EQ(g.size(), 1u) << name;
    EXPECT_EQ(g[0].Polys().size(), 12u) << name;
    EXPECT_EQ(g[0].Positions().size(), 8u) << name;
    EXPECT_EQ(g[0].Normals().size(), 6u) << name;
    EXPECT_EQ(g.GetName(), Wide(DataPath(name))) << name;
    // ASCII facets carry 0x4080C0; binary attributes of 0 give the default.
    const bool ascii = std::string(name).find("ascii") != std::string::npos;
    EXPECT_EQ(g[0].GetColor(), ascii ? 0x4080C0u : 0xC08040u) << name;
  }
  EXPECT_EQ(STL_Read(Wide(DataPath("admesh_cube_binary.stl")).c_str()).GetName(),
            L"Processed by ADMesh version 0.98.4");
}

TEST(StlRead, AsciiWalk) {
  struct Case {
    const char* text;
    std::size_t facets;
    Vector3<double> v3;  // third corner of the last facet
  } cases[] = {
      // Keywords in capitals, numbers in exponent form.
      {"SOLID a\nFACET NORMAL 0 0 1\nOUTER LOOP\nVERTEX 1e0 0 0\nVERTEX 0 1 0\nVERTEX 0 0 2.5\n"
       "ENDLOOP\nENDFACET\nENDSOLID\n",
       1,
       {0, 0, 2.5}},
      // A missing endloop swallows the next facet.
      {"solid\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nendfacet\n"
       "facet normal 1 0 0\nouter loop\nvertex 0 0 7\nvertex 9 9 9\nendloop\nendfacet\nendsolid\n",
       1,
       {0, 0, 7}},
      // Four vertices keep the first three; CR-only line ends.
      {"solid\rfacet normal 0 0 1\router loop\rvertex 0 0 0\rvertex 1 0 0\rvertex 1 1 0\r"
       "vertex 5 5 5\rendloop\rendfacet\rendsolid\r",
       1,
       {1, 1, 0}},
      // Two solid blocks give one solid.
      {"solid\nfacet\nouter loop\nendloop\nendfacet\nendsolid\nsolid\nfacet\nouter loop\n"
       "vertex 0 0 3\nendloop\nendfacet\nendsolid\n",
       2,
       {0, 0, 0}},
      // Facets before any solid line are not read.
      {"facet normal 0 0 1\nouter loop\nvertex 1 1 1\nendloop\nendfacet\n", 0, {}},
  };
  for (const Case& c : cases) {
    const STL_solid stl = STL_Read_ASCII(std::string_view(c.text));
    ASSERT_EQ(stl.facets.size(), c.facets) << c.text;
    if (c.facets > 0) EXPECT_EQ(stl.facets.back().GetVertex3(), c.v3) << c.text;
    for (const STL_face& f : stl.facets) EXPECT_EQ(f.GetColor(), 0xE208);
  }
}

TEST(StlRead, BinaryReadsOnlyWholeRecordsUpToTheCount) {
  const std::string three = Facet(U16(0)) + Facet(U16(0)) + Facet(U16(0));
  // A count beyond the records: the whole records are read, the half one is not.
  EXPECT_EQ(STL_Read(Binary("", 10, three + "0123456789")).facets.size(), 3u);
  // A count far beyond the file is no reason to allocate for it.
  EXPECT_EQ(STL_Read(Binary("", 0xFFFFFFFF, three)).facets.size(), 3u);
  EXPECT_EQ(STL_Read(Binary("", 2, three)).facets.size(), 2u);
  EXPECT_EQ(STL_Read(std::string_view("\0\0\0", 3)).facets.size(), 0u);
  // A header beginning with "solid" does not make a binary file ASCII.
  const STL_solid stl = STL_Read(Binary("solid name", 3, three));
  EXPECT_EQ(stl.facets.size(), 3u);
  EXPECT_EQ(stl.GetName(), L"solid name");
}

// A zero or unfinished normal is no normal: the facet gets its corners'
// unit normal, in either encoding and in every reading (the solid, the
// mesh, the stream a preview is drawn from); a real one, unit or not, stays.
TEST(StlRead, ZeroOrUnfiniteNormalsAreMadeFromTheCorners) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Corners (0,0,0), (2,0,0), (0,3,0): counter-clockwise seen from +z.
  const auto record = [](float nx, float ny, float nz, float z2 = 0) {
    return F32(nx) + F32(ny) + F32(nz) + F32(0) + F32(0) + F32(0) + F32(2) + F32(0) + F32(0) +
           F32(0) + F32(3) + F32(z2) + U16(0);
  };
  const Vector3<double> up(0, 0, 1);
  const Vector3<double> kept(0, 0, -2);
  const std::string binary =
      Binary("", 5, record(0, 0, 0) + record(nan, 0, 0) + record(0, inf, 0) + record(0, 0, -2));
  const std::string ascii =
      "solid s\n"
      "facet normal 0 0 0\nouter loop\nvertex 0 0 0\nvertex 2 0 0\nvertex 0 3 0\nendloop\n"
      "endfacet\n"
      "facet normal nan 0 0\nouter loop\nvertex 0 0 0\nvertex 2 0 0\nvertex 0 3 0\nendloop\n"
      "endfacet\n"
      "facet\nouter loop\nvertex 0 0 0\nvertex 2 0 0\nvertex 0 3 0\nendloop\nendfacet\n"
      "facet normal 0 0 -2\nouter loop\nvertex 0 0 0\nvertex 2 0 0\nvertex 0 3 0\nendloop\n"
      "endfacet\nendsolid\n";
  for (const std::string& bytes : {binary, ascii}) {
    const STL_solid stl = STL_Read(bytes);
    ASSERT_EQ(stl.facets.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(stl.facets[i].GetNormal(), up) << i;
    EXPECT_EQ(stl.facets[3].GetNormal(), kept);
    const GonsA mesh = STL_ToGonsA(std::string_view(bytes));
    ASSERT_EQ(mesh.size(), 1u);
    EXPECT_EQ(mesh[0].Normals(), (std::vector<Vector3<double>>{up, kept}));
  }
  // A facet without area keeps a zero normal; nothing else is made up.
  const STL_solid flat =
      STL_Read(Binary("", 1, record(0, 0, 0).substr(0, 36) + F32(4) + F32(0) + F32(0) + U16(0)));
  ASSERT_EQ(flat.facets.size(), 1u);
  EXPECT_EQ(flat.facets[0].GetNormal(), Vector3<double>());

  TempDir dir;
  WriteBytes(dir / "zero.stl", Binary("", 1, record(0, 0, 0)));
  const std::unique_ptr<TriangleStream> stream =
      STL_ToTriangleStream(Wide(dir / "zero.stl").c_str());
  ASSERT_TRUE(stream);
  std::vector<float> normals;
  stream->ForEachBatch([&](const TriangleBatch& batch) {
    normals.insert(normals.end(), batch.normals.begin(), batch.normals.end());
  });
  EXPECT_EQ(normals, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1}));
}

TEST(StlToGonsA, PartsFollowRunsOfColour) {
  const std::uint16_t a = To_STL_Color(0x0000FF), b = To_STL_Color(0x00FF00);
  const std::string records = Facet(U16(a)) + Facet(U16(b)) + Facet(U16(b)) + Facet(U16(a));
  const GonsA g = STL_ToGonsA(Binary("", 4, records));
  ASSERT_EQ(g.size(), 3u);
  EXPECT_EQ(g[0].GetColor(), 0x0000F8u);
  EXPECT_EQ(g[1].Polys().size(), 2u);
  EXPECT_EQ(g[1].Positions().size(), 3u);  // both facets share their corners
  EXPECT_EQ(g[1].GetColor(), 0x00F800u);
  EXPECT_EQ(g[2].Polys()[0][1], (Vector3<std::int32_t>{1, 0, -1}));
}

// A large part is merged a block at a time as it is read: its positions
// and normals must still be numbered by first use, -0 equal to 0, every
// corner holding NaN a position of its own, and a part end where the
// colour changes, whichever part is the large one.
TEST(StlToGonsA, LargePartsNumberByFirstUse) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::mt19937 random(3);
  std::uniform_int_distribution<int> pick(0, 9000);
  auto value = [&] {
    const int v = pick(random);
    return Vector3<double>(v % 90, v / 90, v % 7 == 0 ? -0.0 : 0.0);
  };
  // Facets of the two parts: a large part first, or after a small one.
  for (const auto& counts : {std::array<std::size_t, 2>{40000, 3}, {5, 30000}}) {
    SCOPED_TRACE(counts[0]);
    std::string records;
    struct Expected {
      std::vector<Vector3<double>> positions, normals;
      PolyList polys;
    } expected[2];
    for (int part = 0; part < 2; ++part) {
      std::map<std::tuple<double, double, double>, std::int32_t> positions, normals;
      auto number = [](auto* seen, std::vector<Vector3<double>>* list, const Vector3<double>& v) {
        if (std::isnan(v.x)) {
          list->push_back(v);
          return std::int32_t(list->size() - 1);
        }
        const auto [at, added] = seen->try_emplace({v.x, v.y, v.z}, std::int32_t(list->size()));
        if (added) list->push_back(v);
        return at->second;
      };
      Expected& e = expected[part];
      for (std::size_t f = 0; f < counts[part]; ++f) {
        // Never zero, which would be no normal.
        Vector3<double> normal = value();
        normal.x += 1;
        const std::int32_t n = number(&normals, &e.normals, normal);
        records += F32(float(normal.x)) + F32(float(normal.y)) + F32(float(normal.z));
        PolyCorners poly;
        for (int k = 0; k < 3; ++k) {
          Vector3<double> v = value();
          if (f % 1000 == 0 && k == 1) v.x = nan;
          poly.push_back({number(&positions, &e.positions, v), n, -1});
          records += F32(float(v.x)) + F32(float(v.y)) + F32(float(v.z));
        }
        e.polys.push_back(poly);
        records += U16(part == 0 ? 0x8000 : 0x8421);
      }
    }
    const std::string bytes = Binary("", std::uint32_t(counts[0] + counts[1]), records);
    const GonsA g = STL_ToGonsA(bytes);
    ASSERT_EQ(g.size(), 2u);
    // A file is read block by block: the same mesh as from its bytes; a file
    // cut short mid-record reads as the bytes it holds do.
    TempDir dir;
    for (const std::size_t size : {bytes.size(), bytes.size() - 20}) {
      std::ofstream(dir / "large.stl", std::ios::binary) << bytes.substr(0, size);
      const GonsA read = STL_ToGonsA(Wide(dir / "large.stl").c_str());
      const GonsA want = STL_ToGonsA(std::string_view(bytes).substr(0, size));
      ASSERT_EQ(read.size(), want.size()) << size;
      for (std::size_t part = 0; part < read.size(); ++part) {
        EXPECT_EQ(read[part].Polys(), want[part].Polys()) << size;
        EXPECT_EQ(read[part].Positions().size(), want[part].Positions().size()) << size;
        EXPECT_EQ(std::memcmp(read[part].Positions().data(), want[part].Positions().data(),
                              read[part].Positions().size() * sizeof(Vector3<double>)),
                  0);
      }
    }
    for (int part = 0; part < 2; ++part) {
      const Gons1& got = g[std::size_t(part)];
      EXPECT_EQ(got.Polys(), expected[part].polys) << part;
      for (const auto& [list, want] : {std::pair(&got.Positions(), &expected[part].positions),
                                       std::pair(&got.Normals(), &expected[part].normals)}) {
        ASSERT_EQ(list->size(), want->size()) << part;
        // Bit for bit: the first entry's sign of zero is kept.
        EXPECT_EQ(std::memcmp(list->data(), want->data(), list->size() * sizeof(*list)[0]), 0);
      }
    }
    EXPECT_EQ(g[1].GetColor(), STL_Color_To(0x8421));
  }
}

namespace {

// Two meshes alike bit for bit: parts, colours, corners, positions, normals.
void ExpectSameMesh(const GonsA& got, const GonsA& want, const std::string& name) {
  ASSERT_EQ(got.size(), want.size()) << name;
  for (std::size_t part = 0; part < got.size(); ++part) {
    EXPECT_EQ(got[part].GetColor(), want[part].GetColor()) << name << " " << part;
    EXPECT_EQ(got[part].Polys(), want[part].Polys()) << name << " " << part;
    for (const auto& [list, expected] : {std::pair(&got[part].Positions(), &want[part].Positions()),
                                         std::pair(&got[part].Normals(), &want[part].Normals())}) {
      ASSERT_EQ(list->size(), expected->size()) << name << " " << part;
      EXPECT_EQ(std::memcmp(list->data(), expected->data(), list->size() * sizeof(*list)[0]), 0)
          << name << " " << part;
    }
  }
}

// Binary records in runs of one colour word each, their values drawn from a
// small grid so that corners repeat, some -0.0 and some NaN.
std::string Records(const std::vector<std::pair<std::uint16_t, std::size_t>>& runs) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> pick(0, 4000);
  const auto value = [&] {
    const int v = pick(random);
    const float x = v == 13 ? std::numeric_limits<float>::quiet_NaN() : float(v % 40);
    return F32(x) + F32(float(v / 40)) + F32(v % 3 == 0 ? -0.0f : 0.0f);
  };
  std::string records;
  std::uint32_t count = 0;
  for (const auto& [color, facets] : runs) {
    for (std::size_t f = 0; f < facets; ++f, ++count)
      records += value() + value() + value() + value() + U16(color);
  }
  return Binary("", count, records);
}

// A file's bytes handed over as a reader asks for them; false once it asks
// for more than the first `until` bytes.
STL_ByteSource Pieces(const std::string& bytes, std::size_t until) {
  return [&bytes, until, at = std::size_t(0)](std::span<char> into) mutable {
    if (at + into.size() > until) return false;
    std::memcpy(into.data(), bytes.data() + at, into.size());
    at += into.size();
    return true;
  };
}

}  // namespace

// A file read a piece at a time (an archive's member) gives the mesh of its
// bytes: one long run merged as it comes, runs long and short in turn (one
// ending on a block's end), text, and binary files whose size is not that
// of their count. A source that fails before the end gives nothing.
TEST(StlToGonsA, APieceAtATimeAsFromTheBytes) {
  const std::uint16_t a = 0x8000, b = To_STL_Color(0x00FF00), c = To_STL_Color(0xFF0000);
  const std::pair<const char*, std::string> cases[] = {
      {"one long run", Records({{a, 70000}})},
      {"runs long and short",
       Records({{b, 3}, {c, 40000}, {a, 1}, {b, 16384}, {c, 20000}, {a, 2}})},
      {"text",
       "solid t\nfacet normal 0 0 1\nouter loop\nvertex 7 0 0\nvertex 8 0 0\nvertex 7 1 0\n"
       "endloop\nendfacet\nendsolid t\n"},
      {"count beyond the records", Binary("", 9, Facet(U16(a)) + Facet(U16(b)))},
      {"bytes after the records", Binary("", 1, Facet(U16(b))) + "xyz"},
      {"other bytes of another size", std::string(84, 'x') + std::string(2000, '\xff')},
      {"white space past the head",
       std::string(100, ' ') +
           "solid t\nfacet normal 0 0 1\nouter loop\nvertex 7 0 0\nvertex 8 0 0\nvertex 7 1 "
           "0\nendloop\nendfacet\nendsolid t\n"},
      {"header alone", Binary("", 0, "")},
      {"shorter than a header", "solid"},
      {"empty", ""},
  };
  for (const auto& [name, bytes] : cases) {
    ExpectSameMesh(STL_ToGonsA(bytes.size(), Pieces(bytes, bytes.size())),
                   STL_ToGonsA(std::string_view(bytes)), name);
    if (!bytes.empty())
      EXPECT_TRUE(STL_ToGonsA(bytes.size(), Pieces(bytes, bytes.size() - 1)).empty()) << name;
  }
}

// A binary file of another size than its count's (a zip bomb's member of a
// header and zeros) is taken as it comes, never asked for whole.
TEST(StlToGonsA, ABinaryFileOfAnotherSizeIsNeverHeldWhole) {
  const std::string bytes =
      Binary("", 2, Facet(U16(0x8000)) + Facet(U16(0x8000))) + std::string(8 << 20, '\0');
  std::size_t largest = 0;
  const STL_ByteSource pieces = Pieces(bytes, bytes.size());
  const GonsA read = STL_ToGonsA(bytes.size(), [&](std::span<char> into) {
    largest = std::max(largest, into.size());
    return pieces(into);
  });
  ExpectSameMesh(read, STL_ToGonsA(std::string_view(bytes)), "header and zeros");
  EXPECT_LE(largest, std::size_t(1) << 20);
}

namespace {

// A model's triangles one by one: colour, then the corners' positions and
// normals as floats.
using FlatTriangles =
    std::vector<std::tuple<std::uint32_t, std::vector<float>, std::vector<float>>>;

FlatTriangles Flatten(TriangleStream& stream, bool* read) {
  FlatTriangles out;
  *read = stream.ForEachBatch([&](const TriangleBatch& batch) {
    EXPECT_EQ(batch.positions.size(), batch.normals.size());
    for (std::size_t t = 0; t + 9 <= batch.positions.size(); t += 9) {
      out.emplace_back(
          batch.color,
          std::vector<float>(batch.positions.begin() + t, batch.positions.begin() + t + 9),
          std::vector<float>(batch.normals.begin() + t, batch.normals.begin() + t + 9));
    }
  });
  return out;
}

FlatTriangles Flatten(const GonsA& mesh) {
  FlatTriangles out;
  for (const Gons1& part : mesh) {
    for (const auto& poly : part.Polys()) {
      std::vector<float> positions, normals;
      for (const Vector3<std::int32_t>& corner : poly) {
        const Vector3<double> p = part.Positions()[std::size_t(corner.x)];
        const Vector3<double> n = part.Normals()[std::size_t(corner.y)];
        positions.insert(positions.end(), {float(p.x), float(p.y), float(p.z)});
        normals.insert(normals.end(), {float(n.x), float(n.y), float(n.z)});
      }
      out.emplace_back(part.GetColor(), positions, normals);
    }
  }
  return out;
}

}  // namespace

// The stream a preview is drawn from holds what the mesh of the same file
// holds: the same triangles in the same order, each corner's position and
// normal, the parts' colours, and the extent.
TEST(StlToTriangleStream, HoldsTheMeshOfTheFile) {
  TempDir dir;
  std::mt19937 random(5);
  std::uniform_real_distribution<float> coordinate(-50, 50);
  const auto records = [&](std::size_t count, const std::vector<std::uint16_t>& words) {
    std::string out;
    for (std::size_t f = 0; f < count; ++f) {
      for (int k = 0; k < 12; ++k) out += F32(f % 7 == 0 && k == 4 ? -0.0f : coordinate(random));
      out += U16(words[f * words.size() / count]);
    }
    return out;
  };
  // Above one block of the binary walk, so that blocks and batches join.
  const std::size_t many = 40000;
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"runs.stl",
       Binary("", std::uint32_t(many), records(many, {0x8421, 0x0001, 0x0002, 0x8421}))},
      {"plain.stl", Binary("", 5, records(5, {0}))},
      // Bytes after the records: read as a whole.
      {"trailing.stl", Binary("", 4, records(4, {0x801F}) + "tail")},
      {"ascii.stl", ReadBytes(DataPath("admesh_cube_ascii.stl"))},
      {"empty.stl", Binary("", 0, "")},
  };
  for (const Case& c : cases) {
    WriteBytes(dir / c.name, c.bytes);
    const std::wstring path = Wide(dir / c.name);
    const GonsA mesh = STL_ToGonsA(path.c_str());
    const std::unique_ptr<TriangleStream> stream = STL_ToTriangleStream(path.c_str());
    ASSERT_TRUE(stream) << c.name;
    bool read = false;
    // Compared by value: the mesh merges -0 with 0 and keeps the sign met
    // first, which draws the same.
    EXPECT_TRUE(Flatten(*stream, &read) == Flatten(mesh)) << c.name;
    EXPECT_TRUE(read) << c.name;
    d3D_PgonsA pgons;
    for (const Gons1& part : mesh) {
      d3D_Pgons1 p;
      P3A positions;
      for (const auto& v : part.Positions()) positions.Add(P3(v.x, v.y, v.z));
      p.SetPosition(positions);
      p.Add(Pi3A());
      pgons.Add(p);
    }
    EXPECT_EQ(stream->GetExtent().min, pgons.GetExtent().min) << c.name;
    EXPECT_EQ(stream->GetExtent().max, pgons.GetExtent().max) << c.name;
    // A second walk gives the same again.
    EXPECT_TRUE(Flatten(*stream, &read) == Flatten(mesh)) << c.name;
  }
  // Nothing is drawn of an empty file, which is not STL.
  WriteBytes(dir / "nothing.stl", "");
  EXPECT_EQ(STL_ToTriangleStream(Wide(dir / "nothing.stl").c_str()), nullptr);
  EXPECT_EQ(STL_ToTriangleStream(Wide(dir / "missing.stl").c_str()), nullptr);
  EXPECT_EQ(STL_ToTriangleStream(Wide(dir.Path()).c_str()), nullptr);
}

TEST(StlToTriangleStream, FileCutShortAfterOpeningFailsTheWalk) {
  TempDir dir;
  const std::string three = Facet(U16(0)) + Facet(U16(0)) + Facet(U16(0));
  WriteBytes(dir / "cut.stl", Binary("", 3, three));
  const std::unique_ptr<TriangleStream> stream =
      STL_ToTriangleStream(Wide(dir / "cut.stl").c_str());
  ASSERT_TRUE(stream);
  fs::resize_file(dir / "cut.stl", 84 + 70);
  bool read = true;
  Flatten(*stream, &read);
  EXPECT_FALSE(read);
}

TEST(StlWrite, AsciiTextAndBinaryBytes) {
  TempDir dir;
  STL_solid stl;
  STL_face f;
  f.SetNormal({0, 0, -0.0});
  f.SetVertex1({2, 0.5, -0.25});
  f.SetVertex2({1e-16, 1.0 / 3.0, double(0.1f)});
  f.SetVertex3({1e60, 0, 0});
  f.SetColor(0x8000);
  stl.facets = {f};
  ASSERT_TRUE(STL_Write(stl, Wide(dir / "x.A.stl").c_str()));
  EXPECT_EQ(ReadBytes(dir / "x.A.stl"),
            "solid \r\n facet normal 0 0 -0\r\n  outer loop\r\n   vertex 2 0.5 -0.25\r\n"
            "   vertex 0 0.333333333333333 0.100000001490116\r\n"
            "   vertex 9.999999999999999e+59 0 0\r\n  endloop\r\n endfacet\r\nendsolid\r\n");
  ASSERT_TRUE(STL_Write(stl, Wide(dir / "x.stl").c_str()));
  const std::string bytes = ReadBytes(dir / "x.stl");
  ASSERT_EQ(bytes.size(), 134u);
  EXPECT_EQ(bytes.substr(0, 84), std::string(80, '\0') + U32(1));
  EXPECT_EQ(bytes.substr(84, 12), F32(0) + F32(0) + F32(-0.0f));
  EXPECT_EQ(bytes.substr(132), U16(0x8000));
  // A write that fails (the device is full) is reported.
  EXPECT_FALSE(STL_Write_Binary(stl, L"/dev/full"));
  EXPECT_FALSE(STL_Write_ASCII(stl, L"/dev/full"));
}

namespace {

// Facets had by number up to `blocks` calls of PutRecords, then refused.
class FailingFacets : public STL_Facets {
 public:
  FailingFacets(std::size_t count, int blocks) : m_count(count), m_blocks(blocks) {}
  std::wstring GetName() const override { return L""; }
  std::size_t GetCount() const override { return m_count; }
  void ForEach(const std::function<void(const STL_face&)>& each) const override {
    for (std::size_t i = 0; i < m_count; ++i) each(STL_face());
  }
  bool PutRecords(std::size_t, std::size_t count, char* out) const override {
    if (m_blocks-- <= 0) return false;
    for (std::size_t i = 0; i < count; ++i)
      STL_PutRecord(out + i * kSTL_RecordSize, {}, {}, {}, {}, 0);
    return true;
  }

 private:
  std::size_t m_count;
  mutable int m_blocks;
};

}  // namespace

TEST(StlWrite, FacetsRefusedAfterTheFirstBlockFailTheWrite) {
  TempDir dir;
  // Two blocks of records; refused from the first: written one by one.
  const std::size_t count = 2 * (std::size_t{1} << 20) / kSTL_RecordSize;
  ASSERT_TRUE(STL_Write(FailingFacets(count, 0), Wide(dir / "a.stl").c_str()));
  EXPECT_EQ(ReadBytes(dir / "a.stl").size(), 84 + count * kSTL_RecordSize);
  // Refused after the first: the write fails and the old file stays.
  EXPECT_FALSE(STL_Write(FailingFacets(count, 1), Wide(dir / "a.stl").c_str()));
  EXPECT_EQ(ReadBytes(dir / "a.stl").size(), 84 + count * kSTL_RecordSize);
  EXPECT_FALSE(STL_Write(FailingFacets(count, 1), Wide(dir / "b.stl").c_str()));
  EXPECT_FALSE(fs::exists(dir / "b.stl"));
}

TEST(StlWrite, AssimpReadsOurFilesWithTheSameCounts) {
  TempDir dir;
  GonsA model;
  model.push_back(GridPart(10, 5, L"grid", 0x336699));
  STL_solid stl;
  for (const auto& poly : model[0].Polys()) {
    STL_face f;
    f.SetVertex1(model[0].Positions()[std::size_t(poly[0].x)]);
    f.SetVertex2(model[0].Positions()[std::size_t(poly[1].x)]);
    f.SetVertex3(model[0].Positions()[std::size_t(poly[2].x)]);
    f.SetColor(To_STL_Color(0x336699));
    stl.facets.push_back(f);
  }
  for (const char* name : {"grid.stl", "grid.a.stl"}) {
    ASSERT_TRUE(STL_Write(stl, Wide(dir / name).c_str()));
    EXPECT_EQ(AssimpCounts(dir / name, AssimpInfo::Processed)["Faces"], 100) << name;
    const GonsA back = STL_ToGonsA(Wide(dir / name).c_str());
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].Polys().size(), 100u);
    EXPECT_EQ(back[0].Positions().size(), 66u);
  }
}
