#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <limits>

#include "formats/3ds_stl_off/chunk_mesh_3ds.h"
#include "formats/3ds_stl_off/chunk_reader_3ds.h"
#include "formats/3ds_stl_off/d3ds_in.h"
#include "formats/3ds_stl_off/object_split.h"
#include "geometry/color.h"
#include "tests/formats/3ds_stl_off/test_files.h"
#include "tests/formats/3ds_stl_off/test_models.h"

namespace {

std::string Str(const std::string& s) { return s + std::string(1, '\0'); }

// A MAIN3DS file holding one EDIT3DS with the given children.
std::string File(const std::string& editBody) { return Chunk(0x4D4D, Chunk(0x3D3D, editBody)); }

std::string Vertices(int n) {
  std::string body = U16(std::uint16_t(n));
  for (int i = 0; i < n; ++i) body += F32(float(i)) + F32(float(i % 2)) + F32(0);
  return Chunk(0x4110, body);
}

std::string Faces(std::initializer_list<std::array<std::uint16_t, 3>> faces,
                  const std::string& groups) {
  std::string body = U16(std::uint16_t(faces.size()));
  for (const auto& f : faces) body += U16(f[0]) + U16(f[1]) + U16(f[2]) + U16(0);
  return Chunk(0x4120, body + groups);
}

std::string Group(const std::string& name, std::initializer_list<std::uint16_t> numbers) {
  std::string body = Str(name) + U16(std::uint16_t(numbers.size()));
  for (std::uint16_t n : numbers) body += U16(n);
  return Chunk(0x4130, body);
}

std::string ObjectChunk(const std::string& name, const std::string& trimeshBody) {
  return Chunk(0x4000, Str(name) + Chunk(0x4100, trimeshBody));
}

std::string MaterialChunk(const std::string& name, const std::string& rgb) {
  return Chunk(0xAFFF, Chunk(0xA000, Str(name)) + Chunk(0xA020, Chunk(0x0011, rgb)));
}

}  // namespace

TEST(Chunk3ds, AssimpFileReadsIntoItsMaterials) {
  const GonsA g = d3DS_ToGonsA(Wide(DataPath("assimp_cube.3ds")).c_str());
  ASSERT_EQ(g.size(), 2u);
  std::size_t faces = 0;
  for (const Gons1& part : g) faces += part.Polys().size();
  EXPECT_EQ(faces, 12u);
  EXPECT_EQ(g[0].GetName(), L"Red_1");
  EXPECT_EQ(g[1].GetName(), L"Wood_2");
  EXPECT_EQ(g[1].Polys().size(), 2u);
  // Colours given as floats are read too.
  EXPECT_EQ(g[0].GetColor(), To_Color(Vector3<double>(0.8, 0.2, 0.2)));
  // The texture is found beside the file.
  EXPECT_EQ(g[1].GetTexture(), Wide(DataPath("wood.png")));
  EXPECT_TRUE(g[0].GetTexture().empty());
  EXPECT_FALSE(g[0].Normals().empty());
}

TEST(Chunk3ds, HostileFilesReadAsFarAsTheyGo) {
  // A VERTEXL whose count promises 60000 points holds 4: four are read.
  std::string four = U16(60000);
  for (int i = 0; i < 4; ++i) four += F32(1) + F32(2) + F32(3);
  Chunk_3DS root = get_3ds(File(ObjectChunk("o", Chunk(0x4110, four))));
  const Chunk_3DS v = root.GetElement(0x4110);
  EXPECT_EQ(v.GetU_2(), 60000);
  EXPECT_EQ(v.GetVf3A().size(), 4u);
  // A count of 0 before data reads no point (and copies nothing).
  root = get_3ds(File(ObjectChunk("o", Chunk(0x4110, U16(0) + F32(1) + F32(2) + F32(3)))));
  EXPECT_TRUE(root.GetElement(0x4110).GetVf3A().empty());
  // Lengths beyond the file end the walk there; so do lengths shorter than
  // a chunk's own header, which a node per byte would otherwise follow.
  root =
      get_3ds(U16(0x4D4D) + U32(0xFFFFFFF0) + Chunk(0x1111, "ab") + U16(0x1234) + U32(0) + "xyz");
  EXPECT_EQ(root.GetChildCount(), 1);
  root = get_3ds(File(std::string(std::size_t{1} << 18, '\0')));
  ASSERT_EQ(root.GetChildCount(), 1);
  EXPECT_EQ(root.GetChild(0).GetChildCount(), 0);
  EXPECT_EQ(get_3ds("12345").GetID(), 0xFFFF);
  EXPECT_EQ(Load_3DS(Wide(DataPath("missing.3ds")).c_str()).GetID(), 0xFFFF);
  // The sub-chunks of a FACEL with 3 faces begin 32 bytes after it.
  const std::string facel = Faces({{0, 1, 2}, {1, 2, 3}, {2, 3, 0}}, Group("m", {0, 2}));
  root = get_3ds(File(ObjectChunk("o", Vertices(4) + facel)));
  EXPECT_EQ(root.GetElement(0x4130).GetFiwA(), (std::vector<std::uint16_t>{0, 2}));
  // An unknown chunk is held raw with its data; a COL_TRU of length 8 has no blue.
  root = get_3ds(
      File(Chunk(0x7777, "abcd") + Chunk(0xAFFF, Chunk(0xA020, Chunk(0x0011, "\x01\x02")))));
  EXPECT_EQ(root.GetElement(0x7777).GetData().size(), 4u);
  EXPECT_EQ(root.GetElement(0x0011).GetRGB(), 0x0201u);
}

TEST(Chunk3ds, TreeToParts) {
  const std::string mesh =
      Vertices(5) + Faces({{0, 1, 2}, {1, 2, 3}, {2, 3, 4}, {0, 1, 9}},
                          Group("Blue", {0, 1, 70, 3}) + Group("None", {2, 2}));
  const std::string groupless = ObjectChunk("Lonely", Vertices(3) + Faces({{0, 1, 2}}, ""));
  const GonsA g = Ch3_ToGonsA(get_3ds(File(MaterialChunk("Blue", std::string("\x00\x00\xFF", 3)) +
                                           ObjectChunk("o", mesh) + groupless)));
  ASSERT_EQ(g.size(), 3u);
  // Face 70 is not in the list and face 3 names vertex 9 of 5: both dropped.
  EXPECT_EQ(g[0].Polys().size(), 2u);
  EXPECT_EQ(g[0].GetColor(), 0xFF0000u);
  EXPECT_EQ(g[0].Positions().size(), 4u);
  // A group naming no material keeps the material of the group before it;
  // a face listed twice is there twice.
  EXPECT_EQ(g[1].GetName(), L"Blue");
  EXPECT_EQ(g[1].Polys().size(), 2u);
  // Faces without any group: a part of the default material named after
  // the object.
  EXPECT_EQ(g[2].GetName(), L"Lonely");
  EXPECT_EQ(g[2].GetColor(), 0xC0C0C0u);
  EXPECT_EQ(g[2].Polys().size(), 1u);
  EXPECT_TRUE(g[2].TexUVs().empty());  // no MAPPINGCOORS: no coordinates
  EXPECT_TRUE(Ch3_ToGonsA(get_3ds(Chunk(0x3D3D, ""))).empty());
}

// A part keeps the values its faces use, equal ones merged in order of
// first use and a NaN one new at every corner: Gons_Pack of the part over
// the object's whole lists, bit for bit, whether read from bytes or from
// a file (which lets go of each object's lists once it is read). The last
// group has fewer corners than half the list, which is merged without
// keeping a number for each entry.
TEST(Chunk3ds, PartsPackAsGonsPack) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<std::array<float, 5>> vertices = {
      // x, y, z, u, v
      {1, 2, 3, 0, 0},    {nan, 0, 0, 1, 0},          {1, 2, 3, 0, 0},
      {0, 0, 0, 0.5f, 0}, {-0.0f, 0, 0, 0.5f, -0.0f}, {4, 4, 4, 1, 1},
      {1, 2, 3, 1, 1}};
  const std::vector<std::array<std::uint16_t, 3>> faces = {
      {5, 4, 3}, {0, 1, 2}, {2, 1, 6}, {3, 4, 0}, {6, 5, 1}};
  std::string points = U16(std::uint16_t(vertices.size()));
  std::string uvs = points;
  for (const auto& v : vertices) {
    points += F32(v[0]) + F32(v[1]) + F32(v[2]);
    uvs += F32(v[3]) + F32(v[4]);
  }
  std::string faceBytes = U16(std::uint16_t(faces.size()));
  for (const auto& f : faces) faceBytes += U16(f[0]) + U16(f[1]) + U16(f[2]) + U16(0);
  const std::vector<std::vector<std::uint16_t>> groups = {{1, 3, 4}, {0, 2, 1}, {2}};
  std::string groupChunks;
  for (const auto& group : groups) {
    std::string body = Str("g") + U16(std::uint16_t(group.size()));
    for (std::uint16_t n : group) body += U16(n);
    groupChunks += Chunk(0x4130, body);
  }
  const std::string file = File(ObjectChunk(
      "o", Chunk(0x4110, points) + Chunk(0x4140, uvs) + Chunk(0x4120, faceBytes + groupChunks)));
  TempDir dir;
  std::ofstream(dir / "pack.3ds", std::ios::binary) << file;
  for (const GonsA& g :
       {Ch3_ToGonsA(get_3ds(file)), d3DS_ToGonsA(Wide(dir / "pack.3ds").c_str())}) {
    ASSERT_EQ(g.size(), groups.size());
    for (std::size_t k = 0; k < groups.size(); ++k) {
      Gons expected;
      std::vector<Vector3<double>> positions;
      std::vector<Vector2<double>> texUV;
      for (const auto& v : vertices) {
        positions.emplace_back(v[0], v[1], v[2]);
        texUV.emplace_back(v[3], v[4]);
      }
      PolyList polys;
      for (std::uint16_t n : groups[k]) {
        PolyCorners poly;
        for (std::uint16_t i : faces[n]) poly.emplace_back(i, -1, i);
        polys.push_back(poly);
      }
      expected.SetPosition(std::move(positions));
      expected.SetTexUV(std::move(texUV));
      expected.SetPoly(std::move(polys));
      Gons_Pack(&expected);
      const Gons1& got = g[k];
      PolyList corners = got.Polys();
      for (auto& poly : corners)
        for (auto& c : poly) c.y = -1;  // the normals are not packed here
      EXPECT_EQ(corners, expected.Polys()) << k;
      ASSERT_EQ(got.Positions().size(), expected.Positions().size()) << k;
      EXPECT_EQ(std::memcmp(got.Positions().data(), expected.Positions().data(),
                            got.Positions().size() * sizeof(Vector3<double>)),
                0)
          << k;
      ASSERT_EQ(got.TexUVs().size(), expected.TexUVs().size()) << k;
      EXPECT_EQ(std::memcmp(got.TexUVs().data(), expected.TexUVs().data(),
                            got.TexUVs().size() * sizeof(Vector2<double>)),
                0)
          << k;
    }
  }
}

namespace {

template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// Whether two models hold the same parts in the same order, bit for bit.
void ExpectSameModel(const GonsA& got, const GonsA& expected, std::size_t cut) {
  EXPECT_EQ(got.GetName(), expected.GetName()) << cut;
  ASSERT_EQ(got.size(), expected.size()) << cut;
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k].GetName(), expected[k].GetName()) << cut << " " << k;
    EXPECT_EQ(got[k].GetColor(), expected[k].GetColor()) << cut << " " << k;
    EXPECT_EQ(got[k].Polys(), expected[k].Polys()) << cut << " " << k;
    EXPECT_TRUE(SameBits(got[k].Positions(), expected[k].Positions())) << cut << " " << k;
    EXPECT_TRUE(SameBits(got[k].TexUVs(), expected[k].TexUVs())) << cut << " " << k;
    EXPECT_TRUE(SameBits(got[k].Normals(), expected[k].Normals())) << cut << " " << k;
  }
}

}  // namespace

// The file reader reads each object from the file's bytes when it makes its
// parts, several at once: it gives the parts the tree of the whole file
// gives, in the order of the objects, for files of many objects with
// materials before and after them, a second EDIT3DS, a root of another
// kind, and each of them cut short at many places.
TEST(Chunk3ds, FileReadsAsTheTree) {
  const std::string red = MaterialChunk("Red", std::string("\xFF\x00\x00", 3));
  const std::string blue = MaterialChunk("Blue", std::string("\x00\x00\xFF", 3));
  std::string objects;
  for (int i = 0; i < 9; ++i) {
    const std::string groups = i % 3 == 0   ? ""
                               : i % 3 == 1 ? Group("Red", {0, 2}) + Group("Blue", {1})
                                            : Group("Green", {2, 0, 1});
    objects += ObjectChunk(
        "o" + std::to_string(i),
        Vertices(4 + i) + Faces({{0, 1, 2}, {1, 2, 3}, {3, 2, std::uint16_t(i)}}, groups));
    if (i == 4) objects += Chunk(0x7777, "abcd") + Chunk(0x4000, Str("bare"));
  }
  const std::string many = File(red + objects + blue);
  const std::vector<std::string> files = {
      many,
      many + Chunk(0x3D3D, ObjectChunk("late", Vertices(3) + Faces({{0, 1, 2}}, ""))),
      Chunk(0x4D4D, Chunk(0xB000, "") + Chunk(0x3D3D, objects)),
      Chunk(0x4D4E, Chunk(0x3D3D, objects)),
      File(""),
  };
  TempDir dir;
  const auto path = dir / "many.3ds";
  for (const std::string& file : files) {
    for (std::size_t cut = 0; cut <= file.size(); cut += cut + 3 < file.size() ? 3 : 1) {
      const std::string bytes = file.substr(0, cut);
      std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
      ExpectSameModel(d3DS_ToGonsA(Wide(path).c_str()), Ch3_ToGonsA(get_3ds(bytes), Wide(path)),
                      cut);
    }
  }
}

// A file of many materials and face groups that name the last of them:
// every group finds its material in one look-up (both readers), instead of
// walking the whole list.
TEST(Chunk3ds, ManyFaceGroupsFindTheirMaterials) {
  constexpr int kMaterials = 40000;
  constexpr int kGroups = 2000;
  std::string materials;
  for (int k = 0; k < kMaterials; ++k)
    materials += MaterialChunk("m" + std::to_string(k), {char(1 + k % 250), char(1 + k / 250), 7});
  std::string groups;
  for (int k = 0; k < kGroups; ++k)
    groups += Group("m" + std::to_string(kMaterials - 1 - k % 7), {0});
  const std::string file =
      File(materials + ObjectChunk("o", Vertices(3) + Faces({{0, 1, 2}}, groups)));
  const GonsA g = Ch3_ToGonsA(get_3ds(file));
  ASSERT_EQ(g.size(), std::size_t(kGroups));
  EXPECT_EQ(g.back().GetColor(), 0x07A0F6u);  // m39995: 1 + 245, 1 + 159, 7
  D3dsIn in;
  ASSERT_EQ(in.ReadBytes(file), 1);
  ASSERT_EQ(in.Get().GetCount(), kGroups);
  EXPECT_EQ(in.Get().PartList()[kGroups - 1].GetColor(), 0x07A0F6u);
}

TEST(Chunk3ds, WriterBytes) {
  TempDir dir;
  // An empty model: 18 bytes.
  Chunk_3DS tree = GonsA_ToCh3(GonsA(), Wide(dir / "e.3ds"));
  ASSERT_TRUE(save_3DS(Wide(dir / "e.3ds"), tree));
  EXPECT_EQ(ReadBytes(dir / "e.3ds"), Chunk(0x4D4D, Chunk(0x3D3D, "") + Chunk(0xB000, "")));
  EXPECT_EQ(Ch3_col_tru(0x336699).GetData(), (std::vector<std::uint8_t>{0x99, 0x66, 0x33}));
  Chunk_3DS name = Ch3_mat_name01(L"Wood");
  EXPECT_EQ(name.CountLen(), 11u);

  // A small model against its golden bytes, and the same bytes twice.
  GonsA model;
  model.push_back(GridPart(2, 1, L"LongMaterialName01", 0xFFFFFFFF));
  model.push_back(GridPart(1, 1, L"Wood", 0x336699));
  model[1].SetTexture(Wide(dir / "tex" / "b.png"));
  model.push_back(GridPart(1, 1, L"Wood", 0x112233));
  const std::wstring out = Wide(dir / "small.3ds");
  ASSERT_TRUE(save_3DS(out, GonsA_ToCh3(model, out)));
  const std::string bytes = ReadBytes(dir / "small.3ds");
  const fs::path golden = DataPath("golden_small.3ds");
  if (!fs::exists(golden)) WriteBytes(dir / "golden_small.3ds", bytes);
  EXPECT_EQ(bytes, ReadBytes(golden));
  ASSERT_TRUE(save_3DS(out, GonsA_ToCh3(model, out)));
  EXPECT_EQ(ReadBytes(dir / "small.3ds"), bytes);

  const Chunk_3DS back = get_3ds(bytes);
  const Chunk_3DS edit = back.GetElement(0x3D3D);
  EXPECT_EQ(edit.GetChild(0).GetElement(0xA000).GetStr(), L"rialName01");
  EXPECT_EQ(edit.GetChild(0).GetElement(0x0011).GetRGB(), 0xFFFFFFu);
  EXPECT_EQ(edit.GetChild(2).GetElement(0xA300).GetStr(), L"tex/b.png");
  EXPECT_EQ(edit.GetChild(4).GetElement(0xA000).GetStr(), L"Wood_003");
  EXPECT_EQ(edit.GetChild(0).GetElement(0xA200).GetID(), 0xFFFF);
  const auto counts = AssimpCounts(out, AssimpInfo::Processed);
  EXPECT_EQ(counts.at("Faces"), 8);
  EXPECT_EQ(counts.at("Materials"), 3);
}

TEST(Chunk3ds, LargePartsBecomeSeveralObjects) {
  TempDir dir;
  GonsA model;
  model.push_back(GridPart(350, 100, L"Big", 0x808080));  // 70,000 triangles
  const std::wstring out = Wide(dir / "big.3ds");
  ASSERT_TRUE(save_3DS(out, GonsA_ToCh3(model, out)));
  const Chunk_3DS root = Load_3DS(out.c_str());
  int objects = 0;
  const Chunk_3DS edit = root.GetElement(0x3D3D);
  for (const Chunk_3DS& c : edit.Children()) {
    if (!c.is(0x4000)) continue;
    ++objects;
    EXPECT_LE(c.GetElement(0x4110).GetVf3A().size(), 65535u);
    EXPECT_LE(c.GetElement(0x4120).GetVw4A().size(), 65535u);
  }
  EXPECT_EQ(objects, 2);
  const GonsA back = d3DS_ToGonsA(out.c_str());
  EXPECT_EQ(FaceCount(back), 70000u);
  EXPECT_EQ(AssimpCounts(dir / "big.3ds", AssimpInfo::Processed).at("Faces"), 70000);
}

TEST(ObjectSplit, PiecesKeepEveryFaceWithinTheLimits) {
  std::vector<std::array<std::uint32_t, 3>> tris;
  for (std::uint32_t i = 0; i < 100000; ++i) tris.push_back({i, i + 1, i + 2});
  const std::vector<ObjectPiece> pieces = Split_3DSObjects(tris, 100002);
  ASSERT_EQ(pieces.size(), 2u);
  std::size_t faces = 0;
  for (const ObjectPiece& p : pieces) {
    EXPECT_LE(p.vertices.size(), 65535u);
    EXPECT_EQ(p.firstFace, faces);
    for (std::size_t f = 0; f < p.faces.size(); ++f)
      EXPECT_EQ(p.vertices[p.faces[f].x], tris[p.firstFace + f][0]);
    faces += p.faces.size();
  }
  EXPECT_EQ(faces, tris.size());
  EXPECT_EQ(Piece_Name(L"LongMaterial", 1), L"Material_2");
}
